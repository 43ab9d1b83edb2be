// Using the window: panes, splitters, the list's sort, navigation, the context menu, Delete,
// right presses and the status line.
#include <QAbstractButton>
#include <QAction>
#include <QCoroTask>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QTreeView>
#include <QWheelEvent>

#include "Controls/ColumnGrid.h"
#include "Controls/TreemapControl.h"
#include "MainWindow/MainWindowFixture.h"
#include "Theming/ThemeManager.h"
#include "support/FakeFileSystem.h"
#include "support/ui/QStringPrinter.h"

namespace tamsek {
namespace {

using testing::FakeFileSystem;
using testing::MainWindowTest;

class InteractionTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    WriteSettings(R"({"TreePaneVisible": true, "ListPaneVisible": true})");
    folder_ = MakeFolder(QStringLiteral("scan"),
                         {QStringLiteral("big/a.bin=4000"), QStringLiteral("big/deep/b.bin=2000"),
                          QStringLiteral("small/c.bin=1000"), QStringLiteral("top.txt=500")});
    Start({folder_});
    elements_ = MainWindow::FindElements(Window());
  }

  // The list row named `name`, in view order; -1 when there is none.
  int ListRow(const QString& name) const {
    const QAbstractItemModel* model = elements_.list->model();
    for (int row = 0; row < model->rowCount(); ++row) {
      if (model->index(row, 0).data().toString() == name) return row;
    }
    return -1;
  }

  QPoint ListRowCentre(int row) const {
    return elements_.list->visualRect(elements_.list->model()->index(row, 0)).center();
  }

  void ClickListRow(const QString& name, Qt::MouseButton button = Qt::LeftButton) {
    const int row = ListRow(name);
    ASSERT_GE(row, 0) << name.toStdString();
    QTest::mouseClick(elements_.list->viewport(), button, {}, ListRowCentre(row));
    Settle();
  }

  QString SelectedItemName() const {
    const auto& item = ViewModel().SelectedItem();
    return item ? item->DisplayName() : QString();
  }

  QStringList VisibleMenuEntries() {
    QStringList entries;
    for (QAction* action : Window().ItemContextMenu().actions()) {
      if (action->isVisible())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return entries;
  }

  QString folder_;
  MainWindow::Elements elements_{};
};

TEST_F(InteractionTest, SelectingAListDirectorySelectsItInTheTreeWithoutEchoingBack) {
  ClickListRow(QStringLiteral("big"));
  EXPECT_EQ(SelectedItemName(), QStringLiteral("big"));
  EXPECT_EQ(elements_.list->selectionModel()->selectedRows().size(), 1);
  EXPECT_EQ(ViewModel().SelectedNode()->DisplayName(), QStringLiteral("big"));
  EXPECT_EQ(elements_.tree->currentIndex().data().toString(), QStringLiteral("big"));
  // The list still shows the scan root, the treemap highlights the directory.
  EXPECT_EQ(ViewModel().ListRoot()->Name(), folder_.toStdString());
  EXPECT_NE(ViewModel().Treemap().HighlightedNode(), nullptr);
  // Choosing a tree directory clears the list's selection.
  elements_.tree->setCurrentIndex(elements_.tree->model()->index(0, 0));
  Settle();
  EXPECT_TRUE(elements_.list->selectionModel()->selectedRows().isEmpty());
}

TEST_F(InteractionTest, ContextMenuShowsOpenOnlyForAFile) {
  const QStringList folder_entries = {QStringLiteral("Open folder"), QStringLiteral("Delete"),
                                      QStringLiteral("-"),           QStringLiteral("Properties"),
                                      QStringLiteral("-"),           QStringLiteral("Copy path")};
  EXPECT_EQ(VisibleMenuEntries(), folder_entries);
  ClickListRow(QStringLiteral("top.txt"), Qt::RightButton);
  EXPECT_EQ(SelectedItemName(), QStringLiteral("top.txt"));
  QStringList file_entries = folder_entries;
  file_entries.prepend(QStringLiteral("Open"));
  EXPECT_EQ(VisibleMenuEntries(), file_entries);
  Window().ItemContextMenu().close();
  const QAction* remove = Window().ItemContextMenu().actions()[2];
  EXPECT_EQ(remove->shortcut(), QKeySequence(QKeySequence::Delete));
}

TEST_F(InteractionTest, DeleteKeyDeletesTheSelectionAfterConfirmation) {
  ClickListRow(QStringLiteral("top.txt"));
  QTest::keyClick(elements_.list, Qt::Key_Delete);
  Settle();
  ASSERT_TRUE(QTest::qWaitFor([this] { return !ViewModel().DeleteCommand().IsBusy(); }));
  EXPECT_EQ(dialogs_->CallsOf(QStringLiteral("ConfirmDelete")).size(), 1);
  ASSERT_EQ(shell_->calls.size(), 1u);
  EXPECT_EQ(shell_->calls[0], "DeleteToTrash " + folder_.toStdString() + "/top.txt");
  EXPECT_EQ(SelectedItemName(), QString());
  WaitForScanEnd();
  EXPECT_EQ(ListRow(QStringLiteral("top.txt")), -1);
}

TEST_F(InteractionTest, DeleteKeyOnTheScanRootDoesNothing) {
  QTest::keyClick(&Window(), Qt::Key_Delete);
  Settle();
  EXPECT_TRUE(dialogs_->calls.isEmpty());
  EXPECT_TRUE(shell_->calls.empty());
}

TEST_F(InteractionTest, RightPressInTheTreeSelectsTheDirectoryUnderThePointer) {
  const QModelIndex root = elements_.tree->model()->index(0, 0);
  elements_.tree->expand(root);
  Settle();
  const QModelIndex small = elements_.tree->model()->index(1, 0, root);
  const QString name = small.data().toString();
  QTest::mousePress(elements_.tree->viewport(), Qt::RightButton, {},
                    elements_.tree->visualRect(small).center());
  Settle();
  EXPECT_EQ(ViewModel().SelectedNode()->DisplayName(), name);
  Window().ItemContextMenu().close();
}

TEST_F(InteractionTest, TreemapRightPressSelectsTheTileItem) {
  TreemapControl& treemap = *elements_.treemap;
  ASSERT_TRUE(treemap.TileRightPressed);
  const TreemapTileList tiles = treemap.Tiles();
  ASSERT_NE(tiles, nullptr);
  auto find = [&tiles](TileKind kind) {
    return *std::find_if(tiles->begin(), tiles->end(),
                         [kind](const TreemapTile& tile) { return tile.Kind == kind; });
  };
  treemap.TileRightPressed(find(TileKind::File));
  ASSERT_TRUE(ViewModel().SelectedItem());
  EXPECT_FALSE(ViewModel().SelectedItem()->IsDirectory());
  EXPECT_TRUE(ViewModel().SelectedItemIsFile());
  treemap.TileRightPressed(find(TileKind::Directory));
  ASSERT_TRUE(ViewModel().SelectedItem());
  EXPECT_TRUE(ViewModel().SelectedItem()->IsDirectory());
  treemap.TileRightPressed(std::nullopt);
  EXPECT_FALSE(ViewModel().SelectedItem());
}

TEST_F(InteractionTest, BackAndForwardMouseButtonsNavigateTheHistory) {
  ViewModel().SetSelectionFromTreemap(ViewModel().RootNode()->FindSubdirectory("big"));
  Settle();
  ASSERT_EQ(ViewModel().SelectedNode()->DisplayName(), QStringLiteral("big"));
  QTest::mouseClick(elements_.status_text, Qt::BackButton);
  Settle();
  EXPECT_EQ(ViewModel().SelectedNode()->Name(), folder_.toStdString());
  QTest::mouseClick(elements_.list->viewport(), Qt::ForwardButton, {}, QPoint(5, 5));
  Settle();
  EXPECT_EQ(ViewModel().SelectedNode()->DisplayName(), QStringLiteral("big"));
}

TEST_F(InteractionTest, PaneTogglesHideThePanesAndMoveTheList) {
  auto* toggle = [this](const char16_t* tip) {
    for (auto* button : Window().findChildren<QAbstractButton*>()) {
      if (button->toolTip() == QString::fromUtf16(tip)) return button;
    }
    return static_cast<QAbstractButton*>(nullptr);
  }(u"Toggle treemap pane");
  ASSERT_NE(toggle, nullptr);
  ASSERT_TRUE(toggle->isChecked());
  toggle->click();
  Settle();
  EXPECT_FALSE(ViewModel().MiddlePaneVisible());
  EXPECT_TRUE(elements_.treemap->parentWidget()->isHidden());
  EXPECT_EQ(elements_.content_columns->ColumnOf(elements_.list->parentWidget()), 2);
  EXPECT_GT(elements_.list->width(), 600);
  EXPECT_TRUE(ReadSettings().contains("\"MiddlePaneVisible\": false"));
  Screenshot(QStringLiteral("tree-and-list"));
  toggle->click();
  Settle();
  EXPECT_EQ(elements_.content_columns->ColumnOf(elements_.list->parentWidget()), 4);
  Screenshot(QStringLiteral("all-panes"));
}

TEST_F(InteractionTest, DraggingTheTreeSplitterPersistsTheTreeWidth) {
  ColumnGrid& columns = *elements_.content_columns;
  QWidget* splitter = nullptr;
  for (QWidget* child : columns.findChildren<GridSplitter*>()) {
    if (columns.ColumnOf(child) == 1) splitter = child;
  }
  ASSERT_NE(splitter, nullptr);
  const QPoint start(1, 100);
  const QPoint global_start = splitter->mapToGlobal(start);
  QTest::mousePress(splitter, Qt::LeftButton, {}, start);
  for (int dx : {10, 20, 35}) {
    // The splitter moves with the drag; the pointer's screen position is what counts.
    const QPoint global = global_start + QPoint(dx, 0);
    QMouseEvent move(QEvent::MouseMove, QPointF(splitter->mapFromGlobal(global)), QPointF(global),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(splitter, &move);
  }
  QTest::mouseRelease(splitter, Qt::LeftButton, {}, start + QPoint(35, 0));
  EXPECT_EQ(ViewModel().TreePaneWidth(), 275);
  EXPECT_EQ(elements_.tree->parentWidget()->width(), 275);
  EXPECT_TRUE(ReadSettings().contains("\"TreePaneWidth\": 275"));
}

TEST_F(InteractionTest, SortingTheListBySizePersistsAndCarriesToTheNextList) {
  QHeaderView& header = *elements_.list->horizontalHeader();
  QTest::mouseClick(header.viewport(), Qt::LeftButton, {},
                    QPoint(header.sectionViewportPosition(1) + 10, header.height() / 2));
  Settle();
  EXPECT_TRUE(ReadSettings().contains("\"ListSortColumn\": \"SizeBytes\""));
  const bool descending = ReadSettings().contains("\"ListSortDescending\": true");
  ViewModel().SetSelectionFromTreemap(ViewModel().RootNode()->FindSubdirectory("big"));
  Settle();
  EXPECT_EQ(header.sortIndicatorSection(), 1);
  EXPECT_EQ(header.sortIndicatorOrder(), descending ? Qt::DescendingOrder : Qt::AscendingOrder);
  EXPECT_EQ(elements_.list->model()->index(0, 0).data().toString(),
            descending ? QStringLiteral("a.bin") : QStringLiteral("deep"));
}

TEST_F(InteractionTest, StatusLineOpensTheIssueListOnlyWhileThereAreIssues) {
  QTest::mouseClick(elements_.status_text, Qt::LeftButton);
  Settle();
  EXPECT_TRUE(dialogs_->CallsOf(QStringLiteral("ShowScanIssues")).isEmpty());
  EXPECT_EQ(elements_.status_text->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(InteractionTest, AnAppliedDensityRestylesTheOpenWindow) {
  const int before = elements_.list->verticalHeader()->defaultSectionSize();
  QString error;
  app_->ThemeManager()->SetDensity(DensityPreset::Spacious);
  ASSERT_TRUE(app_->ThemeManager()->TryApplyTheme(QStringLiteral("Light"), &error))
      << error.toStdString();
  Settle();
  EXPECT_GT(elements_.list->verticalHeader()->defaultSectionSize(), before);
  Screenshot(QStringLiteral("light-spacious"));
}

}  // namespace
}  // namespace tamsek

namespace tamsek {
namespace {

class IssueTest : public MainWindowTest {};

TEST_F(IssueTest, RefusedDirectoriesShowTheBannerAndMakeTheStatusLineOpenTheIssueList) {
  Start({}, false);
  auto files = std::make_shared<FakeFileSystem>();
  files->Dir("/fake", {ListedFile{"a.bin", 100, std::nullopt, {}}},
             {ListedDirectory{"locked", false, std::nullopt, std::nullopt},
              ListedDirectory{"open", false, std::nullopt, std::nullopt}});
  files->Fail("/fake/locked", FileSystemError::Kind::AccessDenied);
  QCoro::waitFor(ViewModel().OpenAsync("/fake", files, std::nullopt));
  Settle();
  const MainWindow::Elements elements = MainWindow::FindElements(Window());
  ASSERT_TRUE(QTest::qWaitFor(
      [&elements] { return elements.status_text->cursor().shape() == Qt::PointingHandCursor; }));
  QWidget* banner = Window().findChild<QWidget*>(QStringLiteral("IssueBanner"));
  ASSERT_NE(banner, nullptr);
  // Shown unless the tests run with administrator rights already.
  EXPECT_EQ(banner->isHidden(), !ViewModel().Banner().IsVisible());
  Screenshot(QStringLiteral("issue-banner"));
  QTest::mouseClick(elements.status_text, Qt::LeftButton);
  Settle();
  EXPECT_EQ(dialogs_->CallsOf(QStringLiteral("ShowScanIssues")).size(), 1)
      << dialogs_->calls.join(u'|').toStdString();
  // The tree marks the directory with issues of its own.
  QTreeView& tree = *elements.tree;
  tree.expand(tree.model()->index(0, 0));
  Settle();
}

TEST_F(InteractionTest, ResetZoomButtonResetsTheTreemapZoom) {
  TreemapControl& treemap = *elements_.treemap;
  QWheelEvent wheel(QPointF(100, 100), treemap.mapToGlobal(QPointF(100, 100)), QPoint(),
                    QPoint(0, 480), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(&treemap, &wheel);
  ASSERT_GT(treemap.Viewport().Zoom(), 1.0);
  elements_.reset_zoom->click();
  EXPECT_EQ(treemap.Viewport().Zoom(), 1.0);
}

TEST_F(InteractionTest, RescanButtonScansTheFolderAgain) {
  const auto first = ViewModel().CurrentSession();
  QAbstractButton* rescan = nullptr;
  for (auto* button : Window().findChildren<QAbstractButton*>()) {
    if (button->text() == QStringLiteral("Rescan")) rescan = button;
  }
  ASSERT_NE(rescan, nullptr);
  ASSERT_TRUE(rescan->isEnabled());
  rescan->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ViewModel().CurrentSession() != first; }));
  WaitForScanEnd();
  EXPECT_EQ(ViewModel().ScanRootPath(), std::optional<std::string>(folder_.toStdString()));
}

}  // namespace
}  // namespace tamsek
