#include <gtest/gtest.h>
#include <QString>
#include <QStringList>
#include <QTest>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ViewModels/MainViewModelFixture.h"
#include "ViewModels/SettingsViewModel.h"
#include "support/CaseName.h"
#include "support/FakeFileSystem.h"
#include "util/ByteFormatter.h"

namespace tamsek {
namespace {

using testing::FakeFileSystem;
using testing::File;
using testing::MainViewModelTest;
using testing::Sub;

class ItemsTest : public MainViewModelTest {
 protected:
  void SetUp() override {
    MainViewModelTest::SetUp();
    view_model_ = Make();
    Scan(*view_model_, testing::kNestedPlan);
  }

  DirectoryNode* Node(const char* name) const {
    return view_model_->RootNode()->FindSubdirectory(name);
  }
  std::shared_ptr<const ListRowViewModel> Row(const std::string& name) const {
    return testing::RowNamed(*view_model_, name);
  }

  std::unique_ptr<MainWindowViewModel> view_model_;
};

TEST_F(ItemsTest, TheScanRootCannotBeDeletedItsListRowsCan) {
  EXPECT_EQ(view_model_->SelectedItem(), view_model_->RootNodeViewModel());
  EXPECT_FALSE(view_model_->DeleteCommand().CanExecute());
  EXPECT_TRUE(view_model_->OpenFolderCommand().CanExecute());
  EXPECT_FALSE(view_model_->OpenFileCommand().CanExecute());
  view_model_->SetSelectedItem(Row("top.txt"));
  EXPECT_TRUE(view_model_->DeleteCommand().CanExecute());
  view_model_->SetSelectedItem(nullptr);
  EXPECT_FALSE(view_model_->CopyPathCommand().CanExecute());
  EXPECT_FALSE(view_model_->PropertiesCommand().CanExecute());
}

TEST_F(ItemsTest, NothingOfAFakeScanCanBeDeletedTheOtherItemCommandsStay) {
  Run(view_model_->OpenAsync("/plan", Plan(testing::kNestedPlan), std::nullopt));
  for (const auto& item : std::vector<std::shared_ptr<const ISelectableItem>>{
           Row("top.txt"), Row("a"), view_model_->FindWrapperByPath(Node("a"), false)}) {
    ASSERT_NE(item, nullptr);
    view_model_->SetSelectedItem(item);
    EXPECT_FALSE(view_model_->DeleteCommand().CanExecute()) << item->Name();
    EXPECT_TRUE(view_model_->OpenFolderCommand().CanExecute());
    EXPECT_TRUE(view_model_->PropertiesCommand().CanExecute());
    EXPECT_TRUE(view_model_->CopyPathCommand().CanExecute());
  }
  EXPECT_FALSE(view_model_->OpenFileCommand().CanExecute());  // a directory is selected
  view_model_->SetSelectedItem(Row("top.txt"));
  EXPECT_TRUE(view_model_->OpenFileCommand().CanExecute());
  // A real scan after it is deletable again.
  Scan(*view_model_, testing::kNestedPlan);
  view_model_->SetSelectedItem(Row("top.txt"));
  EXPECT_TRUE(view_model_->DeleteCommand().CanExecute());
}

TEST_F(ItemsTest, DeletingTheSelectedTreeDirectorySelectsItsParent) {
  view_model_->SetSelectedNode(view_model_->FindWrapperByPath(Node("a"), false));
  Run(view_model_->DeleteAsync());
  EXPECT_EQ(shell_->calls, std::vector<std::string>{"DeleteToTrash /plan/a"});
  EXPECT_EQ(dialogs_->CallsOf(QStringLiteral("ConfirmDelete")),
            QStringList{QStringLiteral("ConfirmDelete a 1100 2")});
  EXPECT_EQ(view_model_->SelectedNode(), view_model_->RootNodeViewModel());
  EXPECT_EQ(view_model_->RootNode()->TotalBytes(), 500);
  EXPECT_EQ(Node("a"), nullptr);
}

TEST_F(ItemsTest, DeletingAListRowClearsTheSelectedItemAndShowsTheListWithoutIt) {
  view_model_->SetSelectedItem(Row("top.txt"));
  Run(view_model_->DeleteAsync());
  EXPECT_EQ(view_model_->SelectedItem(), nullptr);
  EXPECT_EQ(view_model_->RootNode()->TotalBytes(), 1400);
  EXPECT_EQ(Row("top.txt"), nullptr);
  EXPECT_EQ(view_model_->ListRowsView()->rowCount(), 2);
}

TEST_F(ItemsTest, DeletingBelowAListedDirectoryShowsItsNewSizeAndTheNewTotals) {
  // As the treemap's right press selects a file of a subdirectory.
  view_model_->SetSelectedItem(
      std::make_shared<ListRowViewModel>("x.bin", *Node("a"), nullptr, 1000, 1, 0.0, false, false));
  const QString before = view_model_->Progress().StatusText();
  ASSERT_TRUE(before.startsWith(QStringLiteral("Done \u00B7 ")));
  Run(view_model_->DeleteAsync());
  ASSERT_NE(Row("a"), nullptr);
  EXPECT_EQ(Row("a")->SizeBytes(), 100);
  EXPECT_EQ(Row("a")->ItemCount(), 1);
  EXPECT_EQ(view_model_->Progress().TotalBytes(), 600);
  EXPECT_EQ(view_model_->Progress().TotalItems(), 3);
  EXPECT_EQ(view_model_->Progress().StatusText(),
            QStringLiteral("Done \u00B7 ") + QString::fromStdString(ByteFormatter::Format(600)) +
                QStringLiteral(" across 3 items"));
}

TEST_F(ItemsTest, DeletingADirectoryRowReturnsTheTreeSelectionToTheListRoot) {
  view_model_->SetSelectedItem(Row("a"));
  ASSERT_EQ(&view_model_->SelectedNode()->Node(), Node("a"));
  Run(view_model_->DeleteAsync());
  EXPECT_EQ(view_model_->SelectedNode(), view_model_->RootNodeViewModel());
  EXPECT_EQ(view_model_->SelectedItem(), nullptr);
  EXPECT_FALSE(view_model_->DeleteCommand().CanExecute());
  EXPECT_EQ(view_model_->Treemap().HighlightedNode(), nullptr);
  EXPECT_EQ(view_model_->History().size(), 1u);
}

TEST_F(ItemsTest, BackAndForwardPassOverADeletedDirectory) {
  view_model_->SetSelectionFromTreemap(Node("b"));
  view_model_->SetSelectionFromTreemap(Node("a"));
  Run(view_model_->DeleteAsync());
  ASSERT_EQ(view_model_->History().size(), 4u);  // the root, b, a and the root again
  view_model_->NavigateBack();
  EXPECT_EQ(view_model_->SelectedNode()->Name(), "b");
  EXPECT_EQ(view_model_->HistoryIndex(), 1);
  view_model_->NavigateForward();
  EXPECT_EQ(view_model_->SelectedNode(), view_model_->RootNodeViewModel());
  EXPECT_EQ(view_model_->HistoryIndex(), 3);
  EXPECT_FALSE(view_model_->DeleteCommand().CanExecute());
}

TEST_F(ItemsTest, ADeclinedOrFailedDeleteKeepsTheTreeAndTheSelection) {
  view_model_->SetSelectedItem(Row("b"));
  const auto selected = view_model_->SelectedItem();
  dialogs_->confirm_delete = false;
  Run(view_model_->DeleteAsync());
  EXPECT_TRUE(shell_->calls.empty());

  dialogs_->confirm_delete = true;
  shell_->failing = {"DeleteToTrash"};
  Run(view_model_->DeleteAsync());
  EXPECT_EQ(dialogs_->CallsOf(QStringLiteral("ShowError")),
            QStringList{QStringLiteral("ShowError Couldn't delete: The shell refused")});
  EXPECT_NE(Node("b"), nullptr);
  EXPECT_EQ(view_model_->RootNode()->TotalBytes(), 1600);
  EXPECT_EQ(view_model_->SelectedItem(), selected);
  EXPECT_TRUE(view_model_->DeleteCommand().CanExecute());
}

TEST_F(ItemsTest, WithoutATrashTheDeleteIsPermanent) {
  shell_->trash = false;
  view_model_->SetSelectedItem(Row("top.txt"));
  Run(view_model_->DeleteAsync());
  EXPECT_EQ(shell_->calls, std::vector<std::string>{"DeletePermanent /plan/top.txt"});
}

TEST_F(ItemsTest, ADialogThatThrowsEndsTheDeleteWithoutTouchingTheTree) {
  view_model_->SetSelectedItem(Row("b"));
  dialogs_->failing = {QStringLiteral("ConfirmDelete")};
  view_model_->DeleteCommand().Execute();
  EXPECT_TRUE(QTest::qWaitFor([this] { return view_model_->DeleteCommand().CanExecute(); }, 10000));
  EXPECT_TRUE(shell_->calls.empty());
  EXPECT_NE(Node("b"), nullptr);
  EXPECT_TRUE(LogText().contains(QStringLiteral("dialog failed")));
}

TEST_F(ItemsTest, AnItemWhoseTreeWasReplacedWhileConfirmingLeavesNoStaleSelection) {
  view_model_->SetSelectedNode(view_model_->FindWrapperByPath(Node("a"), false));
  testing::Gate gate;
  dialogs_->gate = &gate;
  QCoro::Task<> deleting = view_model_->DeleteAsync();
  ASSERT_TRUE(gate.IsWaiting());
  dialogs_->gate = nullptr;
  Scan(*view_model_,
       testing::kNestedPlan);  // a new tree: the old wrapper's parent has no wrapper in it
  gate.Open();
  Run(std::move(deleting));
  EXPECT_EQ(view_model_->SelectedItem(), nullptr);
  EXPECT_EQ(view_model_->RootNode()->TotalBytes(), 1600);  // the new tree is untouched
}

TEST_F(ItemsTest, ADeleteDuringAScanTakesTheTotalsOffRightAway) {
  auto file_system = std::make_shared<FakeFileSystem>();
  file_system->Dir("/live", {File("f.bin", 100)}, {Sub("slow"), Sub("gone")});
  file_system->Dir("/live/gone", {File("g.bin", 40)});
  file_system->OnList([this](const std::string& path) { gate_.OnList(path); });
  gate_.Block("/live/slow");
  QCoro::Task<> scan = view_model_->OpenAsync("/live", file_system, std::nullopt);
  ASSERT_TRUE(QTest::qWaitFor([this] { return gate_.IsWaiting(); }, 10000));
  ASSERT_TRUE(
      QTest::qWaitFor([this] { return view_model_->RootNode()->TotalBytes() == 140; }, 10000));
  view_model_->TickRefresh(true);

  view_model_->SetSelectedItem(Row("gone"));
  ASSERT_NE(view_model_->SelectedItem(), nullptr);
  Run(view_model_->DeleteAsync());
  EXPECT_EQ(view_model_->RootNode()->TotalBytes(), 100);
  EXPECT_TRUE(view_model_->StopCommand().CanExecute());
  gate_.Open();
  Run(std::move(scan));
  EXPECT_EQ(view_model_->RootNode()->FindSubdirectory("gone"), nullptr);
  EXPECT_EQ(view_model_->RootNode()->TotalBytes(), 100);
}

struct InsideCase {
  const char* name;
  const char* path;
  const char* root;
  bool inside;
};
void PrintTo(const InsideCase& c, std::ostream* os) { *os << c.name; }

class InsideScanRootTest : public ::testing::TestWithParam<InsideCase> {};

TEST_P(InsideScanRootTest, ComparesFullPathsBelowTheRoot) {
  EXPECT_EQ(MainWindowViewModel::IsInsideScanRoot(GetParam().path, GetParam().root),
            GetParam().inside);
}

// Linux rules: letter case counts, only '/' separates.
INSTANTIATE_TEST_SUITE_P(
    Paths, InsideScanRootTest,
    ::testing::Values(InsideCase{"TheRootItself", "/data", "/data", true},
                      InsideCase{"TrailingSeparators", "/data//", "/data/", true},
                      InsideCase{"Below", "/data/x/y", "/data", true},
                      InsideCase{"SiblingWithTheRootAsPrefix", "/database", "/data", false},
                      InsideCase{"OtherCaseIsASibling", "/Data/x", "/data", false},
                      InsideCase{"BackslashIsPartOfAName", "/data\\x", "/data", false},
                      InsideCase{"DotDotLeavesTheRoot", "/data/../etc", "/data", false},
                      InsideCase{"EverythingIsInsideSlash", "/etc/passwd", "/", true},
                      InsideCase{"Above", "/", "/data", false}),
    testing::CaseName());

TEST_F(ItemsTest, AnItemOutsideTheScanRootIsNotDeleted) {
  Scan(*view_model_, {"10\t/plan/sub/file.bin"});
  // The rows still list /plan, but the scan root is now /elsewhere's plan.
  auto other = Plan({"10\t/other/file.bin"});
  Run(view_model_->OpenAsync("/other", other, std::nullopt));
  const auto wrapper = view_model_->RootNodeViewModel();
  // A row of a foreign tree: outside /other.
  auto foreign = DirectoryNode::CreateRoot("/plan");
  auto row = std::make_shared<ListRowViewModel>("x", *foreign, nullptr, 1, 1, 1, false, false);
  view_model_->SetSelectedItem(row);
  Run(view_model_->DeleteAsync());
  EXPECT_TRUE(dialogs_->CallsOf(QStringLiteral("ConfirmDelete")).isEmpty());
  EXPECT_TRUE(shell_->calls.empty());
  EXPECT_EQ(view_model_->SelectedItem(), row);
}

TEST_F(ItemsTest, OpenRevealPropertiesAndCopyPathGoThroughTheService) {
  view_model_->SetSelectedItem(Row("top.txt"));
  Run(view_model_->OpenFileAsync());
  Run(view_model_->OpenFolderAsync());
  Run(view_model_->ShowPropertiesAsync());
  Run(view_model_->CopyPathAsync());
  EXPECT_EQ(shell_->calls,
            (std::vector<std::string>{"OpenFile /plan/top.txt", "OpenFolder /plan/top.txt",
                                      "ShowProperties /plan/top.txt"}));
  EXPECT_EQ(clipboard_->texts, QStringList{QStringLiteral("/plan/top.txt")});

  shell_->calls.clear();
  view_model_->SetSelectedItem(Row("a"));
  Run(view_model_->OpenFileAsync());  // a directory row opens nothing
  EXPECT_TRUE(shell_->calls.empty());
}

TEST_F(ItemsTest, ShellFailuresShowTheirTitlesAndLeaveTheCommandsUsable) {
  shell_->failing = {"OpenFile", "OpenFolder", "ShowProperties"};
  view_model_->SetSelectedItem(Row("top.txt"));
  Run(view_model_->OpenFileAsync());
  Run(view_model_->OpenFolderAsync());
  Run(view_model_->ShowPropertiesAsync());
  EXPECT_EQ(dialogs_->CallsOf(QStringLiteral("ShowError")),
            (QStringList{QStringLiteral("ShowError Couldn't open file: The shell refused"),
                         QStringLiteral("ShowError Couldn't open folder: The shell refused"),
                         QStringLiteral("ShowError Couldn't open properties: The shell refused")}));
  EXPECT_TRUE(view_model_->OpenFileCommand().CanExecute());
}

TEST_F(ItemsTest, WithoutANativePropertiesWindowTheProgramsOwnDialogShows) {
  shell_->properties_dialog = false;
  Run(view_model_->ShowPropertiesAsync());
  EXPECT_TRUE(shell_->calls.empty());
  EXPECT_EQ(dialogs_->CallsOf(QStringLiteral("ShowProperties")),
            QStringList{QStringLiteral("ShowProperties /plan")});
}

TEST_F(ItemsTest, ScanIssuesShowOnlyAfterAScan) {
  auto fresh = Make();
  Run(fresh->ShowScanIssuesAsync());
  EXPECT_TRUE(dialogs_->calls.isEmpty());

  auto file_system = std::make_shared<FakeFileSystem>();
  file_system->Dir("/r", {}, {Sub("locked")});
  file_system->Fail("/r/locked", FileSystemError::Kind::AccessDenied);
  Run(fresh->OpenAsync("/r", file_system, std::nullopt));
  fresh->ShowScanIssuesCommand().Execute();
  EXPECT_TRUE(QTest::qWaitFor([&] { return fresh->ShowScanIssuesCommand().CanExecute(); }, 10000));
  EXPECT_EQ(dialogs_->calls,
            QStringList{QStringLiteral("ShowScanIssues 1 item couldn't be read during the scan.")});
}

TEST_F(ItemsTest, WithoutAThemeManagerTheSettingsListOneThemeAndApplyingAlwaysWorks) {
  int themes = 0;
  bool can_import = true;
  dialogs_->on_settings = [&](SettingsViewModel& settings) {
    themes = static_cast<int>(settings.Themes().size());
    EXPECT_EQ(settings.Themes().front().Name, QStringLiteral("Dark"));
    EXPECT_TRUE(settings.Themes().front().IsBundled);
    can_import = settings.ImportThemeCommand().CanExecute();
    settings.SetSelectedDensity(DensityPreset::Compact);
    settings.SetFollowSymlinks(true);
  };
  Run(view_model_->OpenSettingsAsync());
  EXPECT_EQ(themes, 1);
  EXPECT_FALSE(can_import);
  EXPECT_TRUE(dialogs_->CallsOf(QStringLiteral("ShowError")).isEmpty());
  EXPECT_TRUE(view_model_->Settings().FollowSymlinks);
  EXPECT_EQ(view_model_->Settings().DensityPreset, QStringLiteral("Compact"));
  EXPECT_TRUE(UserConfig::Load(SettingsPath()).FollowSymlinks);
  EXPECT_TRUE(view_model_->BuildScanOptions({}).FollowSymlinks);
}

}  // namespace
}  // namespace tamsek
