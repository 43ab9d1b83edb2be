// What the window shows once the tree has changed under it: a scan's end, Stop, a delete and
// navigation after a delete.
#include <QAbstractButton>
#include <QCoroTask>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <QTreeView>
#include <algorithm>

#include "Controls/TreemapControl.h"
#include "MainWindow/MainWindowFixture.h"
#include "support/FakeFileSystem.h"
#include "support/ListingGate.h"
#include "support/ui/QStringPrinter.h"
#include "util/ByteFormatter.h"

namespace tamsek {
namespace {

using testing::FakeFileSystem;
using testing::File;
using testing::ListingGate;
using testing::MainWindowTest;
using testing::Sub;

QString SizeText(int64_t bytes) { return QString::fromStdString(ByteFormatter::Format(bytes)); }

class FiguresAfterChangesTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    WriteSettings(R"({"TreePaneVisible": true, "ListPaneVisible": true})");
    gate_.Block("/live/slow");
  }
  void TearDown() override {
    gate_.Open();
    MainWindowTest::TearDown();
  }

  void StartOnFolder() {
    folder_ = MakeFolder(QStringLiteral("scan"),
                         {QStringLiteral("big/a.bin=4000"), QStringLiteral("big/deep/b.bin=2000"),
                          QStringLiteral("mid/m.bin=1500"), QStringLiteral("small/c.bin=1000"),
                          QStringLiteral("top.txt=500")});
    Start({folder_});
    elements_ = MainWindow::FindElements(Window());
  }

  // Starts the window without a scan, then scans /live, whose directory "slow" (holding one
  // more directory) waits at the gate; returns once the list shows every entry of /live.
  QCoro::Task<> StartGatedScan() {
    Start({}, false);
    elements_ = MainWindow::FindElements(Window());
    auto files = std::make_shared<FakeFileSystem>();
    files->Dir("/live", {File("f.bin", 100)}, {Sub("slow"), Sub("quick")});
    files->Dir("/live/quick", {File("q.bin", 50)});
    files->Dir("/live/slow", {File("s.bin", 1000)}, {Sub("later")});
    files->Dir("/live/slow/later", {File("l.bin", 10)});
    files->OnList([this](const std::string& path) { gate_.OnList(path); });
    QCoro::Task<> scan = ViewModel().OpenAsync("/live", files, std::nullopt);
    // Everything but the gated folder is listed: f.bin and quick's q.bin are counted.
    EXPECT_TRUE(QTest::qWaitFor(
        [this] {
          return gate_.IsWaiting() && elements_.list->model() != nullptr &&
                 elements_.list->model()->rowCount() == 3 &&
                 ViewModel().RootNode()->TotalItems() == 2;
        },
        10000));
    return scan;
  }

  int ListRow(const QString& name) const {
    const QAbstractItemModel* model = elements_.list->model();
    for (int row = 0; model != nullptr && row < model->rowCount(); ++row) {
      if (model->index(row, 0).data().toString() == name) return row;
    }
    return -1;
  }
  QString ListCell(const QString& name, int column) const {
    const int row = ListRow(name);
    return row < 0 ? QString() : elements_.list->model()->index(row, column).data().toString();
  }
  void ClickListRow(const QString& name) {
    const int row = ListRow(name);
    ASSERT_GE(row, 0) << name.toStdString();
    const QModelIndex index = elements_.list->model()->index(row, 0);
    QTest::mouseClick(elements_.list->viewport(), Qt::LeftButton, {},
                      elements_.list->visualRect(index).center());
    Settle();
  }
  QString SelectedListRow() const {
    const QModelIndexList rows = elements_.list->selectionModel()->selectedRows();
    return rows.isEmpty() ? QString() : rows.front().data().toString();
  }
  void PressDeleteAndWait() {
    QTest::keyClick(elements_.list, Qt::Key_Delete);
    Settle();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !ViewModel().DeleteCommand().IsBusy(); }));
    WaitForScanEnd();
  }
  int ConfirmCount() const { return dialogs_->CallsOf(QStringLiteral("ConfirmDelete")).size(); }

  ListingGate gate_;
  QString folder_;
  MainWindow::Elements elements_{};
};

TEST_F(FiguresAfterChangesTest, WhenAScanEndsTheListShowsTheFinalFiguresAndKeepsItsSelection) {
  QCoro::Task<> scan = StartGatedScan();
  ASSERT_EQ(ListCell(QStringLiteral("slow"), 1), SizeText(0));
  ClickListRow(QStringLiteral("slow"));
  ASSERT_EQ(SelectedListRow(), QStringLiteral("slow"));

  gate_.Open();
  QCoro::waitFor(std::move(scan));
  WaitForScanEnd();
  Screenshot(QStringLiteral("figures-scan-ended"));
  EXPECT_EQ(ListCell(QStringLiteral("slow"), 1), SizeText(1010));
  EXPECT_EQ(ListCell(QStringLiteral("slow"), 2), QStringLiteral("2"));
  EXPECT_EQ(ListCell(QStringLiteral("slow"), 3), QStringLiteral("87%"));
  EXPECT_EQ(ListRow(QStringLiteral("slow")), 0);  // the largest first
  EXPECT_EQ(SelectedListRow(), QStringLiteral("slow"));
  ASSERT_TRUE(ViewModel().SelectedItem());
  EXPECT_EQ(ViewModel().SelectedItem()->Name(), "slow");
}

TEST_F(FiguresAfterChangesTest, AfterStopTheStatusLineSaysStoppedWithThePartialFigures) {
  QCoro::Task<> scan = StartGatedScan();
  QAbstractButton* stop = nullptr;
  for (auto* button : Window().findChildren<QAbstractButton*>()) {
    if (button->text() == QStringLiteral("Stop")) stop = button;
  }
  ASSERT_NE(stop, nullptr);
  stop->click();
  gate_.Open();
  QCoro::waitFor(std::move(scan));
  WaitForScanEnd();
  Screenshot(QStringLiteral("figures-stopped"));
  EXPECT_EQ(elements_.status_text->text(),
            QStringLiteral("Stopped \u00B7 ") + SizeText(1150) + QStringLiteral(" across 3 items"));
}

TEST_F(FiguresAfterChangesTest, ADeleteBelowAListedDirectoryShowsInItsRowAndTheStatusLine) {
  StartOnFolder();
  ASSERT_EQ(elements_.status_text->text(),
            QStringLiteral("Done \u00B7 ") + SizeText(9000) + QStringLiteral(" across 5 items"));
  // The file a.bin of big, chosen with a right press in the treemap.
  TreemapControl& treemap = *elements_.treemap;
  const auto& tiles = *treemap.Tiles();
  const auto file = std::find_if(tiles.begin(), tiles.end(), [](const TreemapTile& tile) {
    return tile.Name == QStringLiteral("a.bin");
  });
  ASSERT_NE(file, tiles.end());
  treemap.TileRightPressed(*file);
  PressDeleteAndWait();
  ASSERT_EQ(ConfirmCount(), 1);
  Screenshot(QStringLiteral("figures-deleted"));
  EXPECT_EQ(ListCell(QStringLiteral("big"), 1), SizeText(2000));
  EXPECT_EQ(ListCell(QStringLiteral("big"), 2), QStringLiteral("1"));
  EXPECT_EQ(elements_.status_text->text(),
            QStringLiteral("Done \u00B7 ") + SizeText(5000) + QStringLiteral(" across 4 items"));
}

TEST_F(FiguresAfterChangesTest, AfterADeleteTheListStaysWhereItWasScrolledTo) {
  QStringList files;
  for (int i = 0; i < 300; ++i) files << QStringLiteral("f%1.bin=%2").arg(i).arg(1000 + i);
  Start({MakeFolder(QStringLiteral("many"), files)});
  elements_ = MainWindow::FindElements(Window());
  QScrollBar& scroll = *elements_.list->verticalScrollBar();
  ASSERT_GT(scroll.maximum(), 100);
  scroll.setValue(scroll.maximum() / 2);
  Settle();
  const int scrolled_to = scroll.value();
  const QModelIndex shown = elements_.list->indexAt(elements_.list->viewport()->rect().center());
  ASSERT_TRUE(shown.isValid());
  ClickListRow(shown.siblingAtColumn(0).data().toString());
  ASSERT_EQ(scroll.value(), scrolled_to);

  PressDeleteAndWait();
  ASSERT_EQ(ConfirmCount(), 1);
  EXPECT_EQ(elements_.list->model()->rowCount(), 299);
  EXPECT_EQ(scroll.value(), scrolled_to);
}

TEST_F(FiguresAfterChangesTest, DeletingADirectoryRowNeverOffersDeleteOnAnotherOne) {
  StartOnFolder();
  ClickListRow(QStringLiteral("small"));
  ASSERT_EQ(ViewModel().SelectedNode()->DisplayName(), QStringLiteral("small"));
  PressDeleteAndWait();
  ASSERT_EQ(ConfirmCount(), 1);
  const QModelIndex root = elements_.tree->model()->index(0, 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return elements_.tree->model()->rowCount(root) == 2; }));
  Settle();

  EXPECT_EQ(ViewModel().SelectedNode(), ViewModel().RootNodeViewModel());
  EXPECT_EQ(elements_.tree->currentIndex(), root);
  EXPECT_EQ(ViewModel().ListRoot(), ViewModel().RootNodeViewModel());
  EXPECT_EQ(ViewModel().History().size(), 1u);
  EXPECT_FALSE(ViewModel().SelectedItem());
  QTest::keyClick(elements_.list, Qt::Key_Delete);
  Settle();
  EXPECT_EQ(ConfirmCount(), 1);
}

TEST_F(FiguresAfterChangesTest, ATreeRowRemovedUnderTheSelectionSelectsNoNeighbour) {
  StartOnFolder();
  DirectoryNode* small = ViewModel().RootNode()->FindSubdirectory("small");
  ViewModel().SetSelectionFromTreemap(small);
  Settle();
  ASSERT_EQ(elements_.tree->currentIndex().data().toString(), QStringLiteral("small"));
  const size_t history = ViewModel().History().size();
  // The tree loses the selected row without the user: the view moves its current row by itself.
  ViewModel().RootNode()->RemoveSubdirectory(small);
  ViewModel().TickRefresh(true);
  Settle();
  EXPECT_EQ(&ViewModel().SelectedNode()->Node(), small);
  EXPECT_EQ(ViewModel().History().size(), history);
  EXPECT_FALSE(elements_.tree->currentIndex().isValid());
}

TEST_F(FiguresAfterChangesTest, BackAfterDeletingTheSelectedDirectoryPassesOverIt) {
  StartOnFolder();
  ViewModel().SetSelectionFromTreemap(ViewModel().RootNode()->FindSubdirectory("big"));
  Settle();
  PressDeleteAndWait();
  ASSERT_EQ(ConfirmCount(), 1);
  ASSERT_EQ(ViewModel().SelectedNode(), ViewModel().RootNodeViewModel());

  QTest::mouseClick(elements_.status_text, Qt::BackButton);
  Settle();
  EXPECT_EQ(ViewModel().SelectedNode(), ViewModel().RootNodeViewModel());
  EXPECT_EQ(ListRow(QStringLiteral("big")), -1);
  EXPECT_FALSE(ViewModel().DeleteCommand().CanExecute());
}

}  // namespace
}  // namespace tamsek
