#include "Controls/TreeViewScrollLock.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

namespace tamsek {
namespace {

// A tree of 40 directories, each holding 30 entries, shown 200 pixels high: about ten rows.
class TreeViewScrollLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 40; ++i) {
      auto* directory = new QStandardItem(QStringLiteral("directory %1").arg(i));
      for (int j = 0; j < 30; ++j) directory->appendRow(new QStandardItem(QStringLiteral("entry")));
      model_.appendRow(directory);
    }
    tree_.setModel(&model_);
    tree_.setUniformRowHeights(true);
    tree_.header()->hide();
    tree_.resize(300, 200);
    TreeViewScrollLock::Attach(tree_);
    tree_.show();
  }

  void Select(const QModelIndex& index) {
    tree_.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    QCoreApplication::sendPostedEvents();
  }

  int ViewportHeight() const { return tree_.viewport()->height(); }
  int Top() const { return tree_.verticalScrollBar()->value(); }

  QStandardItemModel model_;
  QTreeView tree_;
};

TEST_F(TreeViewScrollLockTest, FullyVisibleItemDoesNotScroll) {
  tree_.verticalScrollBar()->setValue(15);
  const QModelIndex index = model_.index(3, 0);
  ASSERT_GE(tree_.visualRect(index).top(), 0);
  Select(index);
  EXPECT_EQ(Top(), 15);
}

TEST_F(TreeViewScrollLockTest, ItemHalfBelowTheBottomScrollsByTheHiddenPart) {
  const QModelIndex index = model_.index(20, 0);
  const QRect row = tree_.visualRect(index);
  // Scrolled so that the row's lower half lies below the bottom edge.
  const int offset = row.y() - (ViewportHeight() - row.height() / 2);
  tree_.verticalScrollBar()->setValue(offset);
  const QRect before = tree_.visualRect(index);
  const int hidden = before.y() + before.height() - ViewportHeight();
  ASSERT_GT(hidden, 0);
  Select(index);
  EXPECT_EQ(Top(), offset + hidden);
  EXPECT_EQ(tree_.visualRect(index).y() + row.height(), ViewportHeight());
}

TEST_F(TreeViewScrollLockTest, ItemAboveTheTopComesToTheTopEdge) {
  tree_.verticalScrollBar()->setValue(400);
  Select(model_.index(2, 0));
  EXPECT_EQ(tree_.visualRect(model_.index(2, 0)).y(), 0);
}

TEST_F(TreeViewScrollLockTest, ExpandingALargeDirectoryNeverScrollsItsChildrenIntoView) {
  const QModelIndex last_visible = model_.index(4, 0);
  tree_.expand(last_visible);
  Select(last_visible);
  EXPECT_EQ(Top(), 0);
  Select(model_.index(5, 0));  // now far below, past the thirty children
  EXPECT_EQ(tree_.visualRect(model_.index(5, 0)).bottom() + 1, ViewportHeight());
}

TEST_F(TreeViewScrollLockTest, PartlyVisibleItemDoesNotScrollSideways) {
  tree_.header()->setStretchLastSection(false);
  tree_.header()->resizeSection(0, 900);
  QCoreApplication::processEvents();  // the scroll bar's range follows the section
  tree_.horizontalScrollBar()->setValue(120);
  ASSERT_EQ(tree_.horizontalScrollBar()->value(), 120);
  Select(model_.index(1, 0));
  EXPECT_EQ(tree_.horizontalScrollBar()->value(), 120);
}

TEST_F(TreeViewScrollLockTest, KeyboardMovesScrollOnlyAsFarAsTheRow) {
  // The tree's own scrolling is off: the current item moves and only the lock scrolls.
  EXPECT_FALSE(tree_.hasAutoScroll());
  Select(model_.index(0, 0));
  for (int i = 0; i < 30; ++i) {
    QTest::keyClick(&tree_, Qt::Key_Down);
    QCoreApplication::sendPostedEvents();
  }
  ASSERT_EQ(tree_.currentIndex().row(), 30);
  const QRect current = tree_.visualRect(tree_.currentIndex());
  EXPECT_EQ(current.bottom() + 1, ViewportHeight());
}

}  // namespace
}  // namespace tamsek
