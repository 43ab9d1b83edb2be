#include <gtest/gtest.h>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cmath>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ViewModels/ListRowsModel.h"
#include "ViewModels/MainViewModelFixture.h"
#include "support/CaseName.h"
#include "support/ui/PropertyRecorder.h"

namespace tamsek {
namespace {

using Property = MainWindowViewModel::Property;
using testing::MainViewModelTest;
using testing::PropertyRecorder;

class NavigationTest : public MainViewModelTest {
 protected:
  void SetUp() override {
    MainViewModelTest::SetUp();
    view_model_ = Make();
    Scan(*view_model_, testing::kNestedPlan);
  }

  DirectoryNode* Node(std::initializer_list<const char*> names) const {
    DirectoryNode* node = view_model_->RootNode();
    for (const char* name : names) node = node->FindSubdirectory(name);
    return node;
  }
  std::shared_ptr<DirectoryNodeViewModel> Wrapper(std::initializer_list<const char*> names) {
    return view_model_->FindWrapperByPath(Node(names), false);
  }
  std::shared_ptr<const ListRowViewModel> Row(const std::string& name) const {
    return testing::RowNamed(*view_model_, name);
  }

  std::unique_ptr<MainWindowViewModel> view_model_;
};

TEST_F(NavigationTest, SelectingTheSelectedWrapperAgainChangesNothing) {
  PropertyRecorder recorder(*view_model_);
  view_model_->SetSelectedNode(view_model_->SelectedNode());
  EXPECT_TRUE(recorder.Names().isEmpty());
  EXPECT_EQ(view_model_->History().size(), 1u);
}

TEST_F(NavigationTest, SelectingADirectoryMakesItRootOfTreemapListAndHistory) {
  const auto a = Wrapper({"a"});
  PropertyRecorder recorder(*view_model_);
  view_model_->SetSelectedNode(a);
  EXPECT_EQ(recorder.Names(), (QStringList{Property::kSelectedNode, Property::kSelectedItem,
                                           Property::kSelectedItemIsFile, Property::kListRoot,
                                           Property::kListRowsView}));
  EXPECT_EQ(view_model_->Treemap().CurrentRoot(), a);
  EXPECT_EQ(view_model_->SelectedItem(), a);
  EXPECT_EQ(view_model_->ListRoot(), a);
  EXPECT_EQ(view_model_->ListRowsView()->rowCount(), 2);
  EXPECT_EQ(view_model_->HistoryIndex(), 1);
}

TEST_F(NavigationTest, BackAndForwardWalkTheHistoryAndANewSelectionDropsTheForwardPart) {
  const auto root = view_model_->RootNodeViewModel();
  const auto a = Wrapper({"a"});
  const auto b = Wrapper({"b"});
  view_model_->NavigateBack();  // on the first entry: nothing
  EXPECT_EQ(view_model_->SelectedNode(), root);

  view_model_->SetSelectedNode(a);
  view_model_->SetSelectedNode(b);
  view_model_->NavigateForward();  // on the last entry: nothing
  EXPECT_EQ(view_model_->SelectedNode(), b);
  view_model_->NavigateBack();
  view_model_->NavigateBack();
  EXPECT_EQ(view_model_->SelectedNode(), root);
  EXPECT_EQ(view_model_->History().size(), 3u);
  view_model_->NavigateForward();
  EXPECT_EQ(view_model_->SelectedNode(), a);
  EXPECT_EQ(view_model_->HistoryIndex(), 1);

  view_model_->SetSelectedNode(Wrapper({"a", "a1"}));
  EXPECT_EQ(view_model_->History().size(), 3u);  // b is gone
  EXPECT_EQ(view_model_->History().back(), view_model_->SelectedNode());

  // A new scan starts a new history: back does nothing until a second selection.
  Scan(*view_model_, testing::kNestedPlan);
  EXPECT_EQ(view_model_->History().size(), 1u);
  view_model_->NavigateBack();
  EXPECT_EQ(view_model_->SelectedNode(), view_model_->RootNodeViewModel());
}

TEST_F(NavigationTest, ADirectoryRowSelectsItsTreeDirectoryAndHighlightsItOnly) {
  const auto root = view_model_->RootNodeViewModel();
  const auto row = Row("a");
  ASSERT_NE(row, nullptr);
  view_model_->SetSelectedItem(row);

  ASSERT_NE(view_model_->SelectedNode(), nullptr);
  EXPECT_EQ(&view_model_->SelectedNode()->Node(), Node({"a"}));
  EXPECT_TRUE(root->IsExpanded());
  EXPECT_FALSE(view_model_->SelectedNode()->IsExpanded());
  EXPECT_EQ(view_model_->Treemap().HighlightedNode(), Node({"a"}));
  EXPECT_EQ(view_model_->Treemap().CurrentRoot(), root);
  EXPECT_EQ(view_model_->ListRoot(), root);
  EXPECT_EQ(view_model_->SelectedItem(), row);
  EXPECT_EQ(view_model_->History().size(), 1u);

  // Selecting in the tree afterwards clears the highlight, also with the same treemap root.
  view_model_->SetSelectedNode(root);
  EXPECT_EQ(view_model_->Treemap().HighlightedNode(), nullptr);
}

TEST_F(NavigationTest, AFileRowChangesOnlyTheSelectedItem) {
  const auto root = view_model_->RootNodeViewModel();
  PropertyRecorder recorder(*view_model_);
  view_model_->SetSelectedItem(Row("top.txt"));
  EXPECT_EQ(recorder.Names(),
            (QStringList{Property::kSelectedItem, Property::kSelectedItemIsFile}));
  EXPECT_TRUE(view_model_->SelectedItemIsFile());
  EXPECT_EQ(view_model_->SelectedNode(), root);
  EXPECT_TRUE(view_model_->OpenFileCommand().CanExecute());
  EXPECT_TRUE(view_model_->DeleteCommand().CanExecute());
}

TEST_F(NavigationTest, TheTreemapDrillSelectsWithoutExpandingAndIgnoresForeignNodes) {
  view_model_->Treemap().DrillToCommand().ExecuteWith(Node({"a", "a1"}));
  EXPECT_EQ(&view_model_->SelectedNode()->Node(), Node({"a", "a1"}));
  EXPECT_FALSE(view_model_->RootNodeViewModel()->IsExpanded());

  auto other = DirectoryNode::CreateRoot("/elsewhere");
  const auto selected = view_model_->SelectedNode();
  view_model_->SetSelectionFromTreemap(other.get());
  EXPECT_EQ(view_model_->SelectedNode(), selected);
}

TEST_F(NavigationTest, FindWrapperByPathAnswersNoneForAnotherTreeOrARemovedSubtree) {
  auto other = DirectoryNode::CreateRoot("/plan");
  EXPECT_EQ(view_model_->FindWrapperByPath(other.get(), true), nullptr);
  EXPECT_EQ(view_model_->FindWrapperByPath(nullptr, true), nullptr);

  DirectoryNode* a1 = Node({"a", "a1"});
  const auto found = view_model_->FindWrapperByPath(a1, true);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(&found->Node(), a1);
  EXPECT_TRUE(view_model_->FindWrapperByPath(Node({"a"}), false)->IsExpanded());

  Node({"a"})->RemoveSubdirectory(a1);
  view_model_->TickRefresh(true);
  EXPECT_EQ(view_model_->FindWrapperByPath(a1, false), nullptr);
}

struct PaneCase {
  const char* name;
  bool tree, middle, list;
  GridLength tree_column, tree_splitter, middle_column, list_splitter, list_column;
  int32_t list_pane_column;
};
void PrintTo(const PaneCase& c, std::ostream* os) { *os << c.name; }

constexpr GridLength kZero = GridLength::Pixels(0);
constexpr GridLength kStar = GridLength::Stars(1);
constexpr GridLength kAuto = GridLength::Automatic();
constexpr GridLength kTree = GridLength::Pixels(240);
constexpr GridLength kList = GridLength::Pixels(320);

class PaneLayoutTest : public MainViewModelTest, public ::testing::WithParamInterface<PaneCase> {};

TEST_P(PaneLayoutTest, TheFiveColumnsFollowThePaneFlags) {
  const PaneCase& pane = GetParam();
  UserConfig settings;
  settings.TreePaneVisible = pane.tree;
  settings.MiddlePaneVisible = pane.middle;
  settings.ListPaneVisible = pane.list;
  auto view_model = Make(settings);
  EXPECT_EQ(view_model->TreeIsOnlyPane(), pane.tree && !pane.middle && !pane.list);
  EXPECT_EQ(view_model->TreeColumnWidth(), pane.tree_column);
  EXPECT_EQ(view_model->TreeSplitterWidth(), pane.tree_splitter);
  EXPECT_EQ(view_model->TreeSplitterVisible(), pane.tree_splitter == kAuto);
  EXPECT_EQ(view_model->MiddleColumnWidth(), pane.middle_column);
  EXPECT_EQ(view_model->ListSplitterWidth(), pane.list_splitter);
  EXPECT_EQ(view_model->ListSplitterVisible(), pane.list_splitter == kAuto);
  EXPECT_EQ(view_model->ListColumnWidth(), pane.list_column);
  EXPECT_EQ(view_model->ListPaneColumn(), pane.list_pane_column);
}

INSTANTIATE_TEST_SUITE_P(
    Combinations, PaneLayoutTest,
    ::testing::Values(
        PaneCase{"TreeOnly", true, false, false, kStar, kZero, kZero, kZero, kZero, 2},
        PaneCase{"TreeMiddle", true, true, false, kTree, kAuto, kStar, kZero, kZero, 4},
        PaneCase{"All", true, true, true, kTree, kAuto, kStar, kAuto, kList, 4},
        PaneCase{"ListOnly", false, false, true, kZero, kZero, kStar, kZero, kZero, 2},
        PaneCase{"TreeList", true, false, true, kTree, kAuto, kStar, kZero, kZero, 2},
        PaneCase{"MiddleOnly", false, true, false, kZero, kZero, kStar, kZero, kZero, 4},
        PaneCase{"MiddleList", false, true, true, kZero, kZero, kStar, kAuto, kList, 4},
        PaneCase{"None", false, false, false, kZero, kZero, kZero, kZero, kZero, 2}),
    testing::CaseName());

class PanesTest : public MainViewModelTest {};

TEST_F(PanesTest, APaneToggleSavesThenAnnouncesTheLayout) {
  auto view_model = Make();
  PropertyRecorder recorder(*view_model);
  view_model->ToggleTreePaneCommand().Execute();
  EXPECT_EQ(recorder.Names(),
            (QStringList{Property::kTreePaneVisible, Property::kTreeColumnWidth,
                         Property::kTreeSplitterVisible, Property::kTreeSplitterWidth,
                         Property::kMiddleColumnWidth, Property::kListSplitterVisible,
                         Property::kListSplitterWidth, Property::kListColumnWidth,
                         Property::kListPaneColumn}));
  EXPECT_TRUE(UserConfig::Load(SettingsPath()).TreePaneVisible);
  view_model->SetTreePaneVisible(true);  // no change: nothing more
  EXPECT_EQ(recorder.Names().size(), 9);
}

TEST_F(PanesTest, TheConstructionTakesPanesAndWidthsFromTheSettings) {
  UserConfig settings;
  settings.TreePaneVisible = true;
  settings.ListPaneVisible = true;
  settings.FreeSpaceVisible = false;
  settings.TreePaneWidth = 300;
  settings.ListPaneWidth = 280;
  auto view_model = Make(settings);
  EXPECT_TRUE(view_model->TreePaneVisible());
  EXPECT_TRUE(view_model->MiddlePaneVisible());
  EXPECT_TRUE(view_model->ListPaneVisible());
  EXPECT_FALSE(view_model->FreeSpaceVisible());
  EXPECT_EQ(view_model->TreePaneWidth(), 300);
  EXPECT_EQ(view_model->ListPaneWidth(), 280);
  EXPECT_TRUE(view_model->SaveEnabled());
  EXPECT_FALSE(QFile::exists(SettingsPath()));  // constructing writes nothing
}

struct WidthCase {
  const char* name;
  bool visible;
  double tree_width;
  double list_width;
  bool taken;
};
void PrintTo(const WidthCase& c, std::ostream* os) { *os << c.name; }

class PaneWidthTest : public MainViewModelTest, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(PaneWidthTest, OnlyAShownPanesRealNewWidthIsStored) {
  const WidthCase& width = GetParam();
  UserConfig settings;
  settings.TreePaneVisible = width.visible;
  settings.ListPaneVisible = width.visible;
  auto view_model = Make(settings);
  PropertyRecorder recorder(*view_model);
  view_model->NotifyTreePaneWidthChanged(width.tree_width);
  view_model->NotifyListPaneWidthChanged(width.list_width);
  EXPECT_TRUE(recorder.Names().isEmpty());
  EXPECT_EQ(QFile::exists(SettingsPath()), width.taken);
  EXPECT_EQ(view_model->TreePaneWidth(), width.taken ? width.tree_width : 240);
  EXPECT_EQ(view_model->ListPaneWidth(), width.taken ? width.list_width : 320);
  if (width.taken) {
    EXPECT_EQ(UserConfig::Load(SettingsPath()).TreePaneWidth, width.tree_width);
    EXPECT_EQ(UserConfig::Load(SettingsPath()).ListPaneWidth, width.list_width);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Notices, PaneWidthTest,
    ::testing::Values(WidthCase{"Taken", true, 400, 240.5, true},
                      WidthCase{"Hidden", false, 400, 400, false},
                      WidthCase{"Zero", true, 0, 0, false},
                      WidthCase{"Negative", true, -5, -5, false},
                      WidthCase{"NotANumber", true, std::nan(""), std::nan(""), false},
                      WidthCase{"Infinite", true, INFINITY, INFINITY, false},
                      WidthCase{"WithinHalfAPixel", true, 240.4, 319.6, false}),
    testing::CaseName());

TEST_F(PanesTest, AHeaderSortIsPersistedAndStartsEveryLaterListView) {
  auto view_model = Make();
  Scan(*view_model, testing::kNestedPlan);
  ListRowsSortProxy* view = view_model->ListRowsView();
  view->sort(ListRowsModel::kSizeColumn, Qt::AscendingOrder);  // what a header click does
  EXPECT_EQ(view_model->Settings().ListSortColumn, QStringLiteral("SizeBytes"));
  EXPECT_FALSE(view_model->Settings().ListSortDescending);
  EXPECT_EQ(UserConfig::Load(SettingsPath()).ListSortColumn, QStringLiteral("SizeBytes"));
  EXPECT_EQ(view->RowAt(0)->Name(), "top.txt");

  // New entries rebuild the view, which starts with the persisted sort and saves nothing.
  QFile::remove(SettingsPath());
  FileBlockBuilder files;
  files.Add("new.bin", 5, Timestamp{}, true);
  view_model->RootNode()->AddFiles(std::move(files));
  view_model->RootNode()->Accumulate(5, 1);
  view_model->TickRefresh(true);
  ASSERT_NE(view_model->ListRowsView(), view);
  EXPECT_EQ(view_model->ListRowsView()->SortMember(), QStringLiteral("SizeBytes"));
  EXPECT_EQ(view_model->ListRowsView()->RowAt(0)->Name(), "new.bin");
  EXPECT_FALSE(QFile::exists(SettingsPath()));

  // Back to the list's own order: no column, descending as by default.
  view_model->ListRowsView()->sort(-1);
  EXPECT_EQ(view_model->Settings().ListSortColumn, std::nullopt);
  EXPECT_TRUE(view_model->Settings().ListSortDescending);
}

TEST_F(PanesTest, ARecordWithoutAPathIsNeverWritten) {
  auto view_model = std::make_unique<MainWindowViewModel>(
      MainWindowViewModel::FolderPickerFactory(), UserConfig{}, nullptr, nullptr, nullptr, [] {},
      nullptr, std::nullopt);
  EXPECT_FALSE(view_model->SaveEnabled());
  view_model->SetTreePaneVisible(true);
  EXPECT_TRUE(view_model->Settings().TreePaneVisible);
  EXPECT_FALSE(QFile::exists(SettingsPath()));
}

TEST_F(PanesTest, ASaveThatCannotBeWrittenIsIgnoredAndMemoryKeepsTheChange) {
  QFile blocker(settings_dir_.filePath(QStringLiteral("file")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // A folder that cannot exist: its parent is a file.
  const QString unwritable = settings_dir_.filePath(QStringLiteral("file/settings.json"));
  MainWindowViewModel view_model(
      MainWindowViewModel::FolderPickerFactory(), UserConfig{}, nullptr, nullptr, nullptr, [] {},
      nullptr, unwritable);
  view_model.SetListPaneVisible(true);
  view_model.NotifyListPaneWidthChanged(500);
  EXPECT_TRUE(view_model.Settings().ListPaneVisible);
  EXPECT_EQ(view_model.Settings().ListPaneWidth, 500);
  EXPECT_FALSE(QFile::exists(unwritable));
}

}  // namespace
}  // namespace tamsek
