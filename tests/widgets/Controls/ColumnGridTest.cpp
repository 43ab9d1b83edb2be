#include "Controls/ColumnGrid.h"

#include <gtest/gtest.h>
#include <QSignalSpy>
#include <QTest>

namespace tamsek {
namespace {

using Unit = GridLength::Unit;

// Tree | splitter | middle | splitter | list, 1000 pixels wide.
class ColumnGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_splitter_ = new GridSplitter(grid_);
    list_splitter_ = new GridSplitter(grid_);
    for (QWidget* pane : {tree_, middle_, list_}) pane->setParent(&grid_);
    grid_.SetColumn(tree_, 0);
    grid_.SetColumn(tree_splitter_, 1);
    grid_.SetColumn(middle_, 2);
    grid_.SetColumn(list_splitter_, 3);
    grid_.SetColumn(list_, 4);
    SetWidths({GridLength::Pixels(240), GridLength::Automatic(), GridLength::Stars(1),
               GridLength::Automatic(), GridLength::Pixels(320)});
    grid_.resize(1000, 300);
    grid_.show();
  }

  void SetWidths(const std::array<GridLength, 5>& widths) {
    for (int c = 0; c < 5; ++c) grid_.SetColumnWidth(c, widths[c]);
  }

  std::vector<int> Actual() const {
    std::vector<int> widths;
    for (int c = 0; c < 5; ++c) widths.push_back(grid_.ActualWidth(c));
    return widths;
  }

  // A drag of a splitter by `dx` pixels with the left button.
  static void Drag(QWidget* splitter, int dx) {
    const QPoint start(2, 10);
    QTest::mousePress(splitter, Qt::LeftButton, {}, start);
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(dx, 0)),
                     QPointF(splitter->mapToGlobal(start + QPoint(dx, 0))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(splitter, &move);
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, start + QPoint(dx, 0));
  }

  ColumnGrid grid_;
  QWidget* tree_ = new QWidget;
  QWidget* middle_ = new QWidget;
  QWidget* list_ = new QWidget;
  GridSplitter* tree_splitter_;
  GridSplitter* list_splitter_;
};

TEST_F(ColumnGridTest, PixelAndAutomaticColumnsAreFixedAndTheStarTakesTheRest) {
  EXPECT_EQ(Actual(), (std::vector<int>{240, 4, 432, 4, 320}));
  EXPECT_EQ(middle_->geometry(), QRect(244, 0, 432, 300));
  EXPECT_EQ(list_->geometry(), QRect(680, 0, 320, 300));
  grid_.resize(800, 300);
  EXPECT_EQ(grid_.ActualWidth(2), 232);
}

TEST_F(ColumnGridTest, HiddenChildTakesNoRoomInAnAutomaticColumn) {
  list_splitter_->hide();
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(grid_.ActualWidth(3), 0);
  EXPECT_EQ(grid_.ActualWidth(2), 436);
}

TEST_F(ColumnGridTest, AWidgetMovedToAnotherColumnTakesThatColumnsPlace) {
  SetWidths({GridLength::Pixels(0), GridLength::Pixels(0), GridLength::Stars(1),
             GridLength::Pixels(0), GridLength::Pixels(0)});
  grid_.SetColumn(list_, 2);
  EXPECT_EQ(list_->geometry(), QRect(0, 0, 1000, 300));
}

TEST_F(ColumnGridTest, DraggingTheTreeSplitterResizesTheTreeColumnAndTheStarTakesTheRest) {
  QSignalSpy changes(&grid_, &ColumnGrid::ColumnWidthChanged);
  Drag(tree_splitter_, 60);
  EXPECT_EQ(grid_.ColumnWidth(0), GridLength::Pixels(300));
  EXPECT_EQ(Actual(), (std::vector<int>{300, 4, 372, 4, 320}));
  ASSERT_FALSE(changes.isEmpty());
  EXPECT_EQ(changes.last().at(0).toInt(), 0);
}

TEST_F(ColumnGridTest, DraggingTheListSplitterLeftWidensTheList) {
  Drag(list_splitter_, -80);
  EXPECT_EQ(grid_.ColumnWidth(4), GridLength::Pixels(400));
  EXPECT_EQ(grid_.ColumnWidth(2).Kind, Unit::Star);
}

TEST_F(ColumnGridTest, ADragStopsWhereANeighbourWouldGoBelowZero) {
  Drag(tree_splitter_, -1000);
  EXPECT_EQ(grid_.ColumnWidth(0), GridLength::Pixels(0));
  Drag(list_splitter_, 5000);
  EXPECT_EQ(grid_.ColumnWidth(4), GridLength::Pixels(0));
}

}  // namespace
}  // namespace tamsek
