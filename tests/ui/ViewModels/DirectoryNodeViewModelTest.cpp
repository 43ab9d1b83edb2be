#include <gtest/gtest.h>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

#include "ViewModels/DirectoryNodeViewModel.h"
#include "ViewModels/ListRowViewModel.h"
#include "support/TestTree.h"
#include "support/ui/EnglishLocale.h"
#include "support/ui/PropertyRecorder.h"

namespace tamsek {
namespace {

using testing::PropertyRecorder;
using testing::TestTree;

const QStringList kFigures = {
    DirectoryNodeViewModel::Property::kTotalBytes, DirectoryNodeViewModel::Property::kTotalItems,
    DirectoryNodeViewModel::Property::kTotalBytesFormatted,
    DirectoryNodeViewModel::Property::kHasIssues, DirectoryNodeViewModel::Property::kState};

// "name size items percent d|f [!]" per row, for comparing whole lists at once.
std::vector<std::string> Describe(const ListRowList& rows) {
  std::vector<std::string> lines;
  for (const auto& row : rows) {
    lines.push_back(std::string(row->Name()) + " " + std::to_string(row->SizeBytes()) + " " +
                    std::to_string(row->RowItemCount()) + " " +
                    row->PercentFormatted().toStdString() + (row->IsDirectory() ? " d" : " f") +
                    (row->HasIssues() ? " !" : ""));
  }
  return lines;
}

std::vector<std::string> Names(const DirectoryNodeViewModelList& wrappers) {
  std::vector<std::string> names;
  for (const auto& wrapper : wrappers) names.emplace_back(wrapper->Name());
  return names;
}

class DirectoryNodeViewModelTest : public testing::EnglishLocaleTest {};

TEST_F(DirectoryNodeViewModelTest, ReadsFiguresFromTheLiveNode) {
  TestTree tree("/data", {"a/x=1000", "a/y=536"});
  DirectoryNodeViewModel root(tree.Root());

  EXPECT_EQ(root.Name(), "/data");
  EXPECT_EQ(root.FullPath(), "/data");
  EXPECT_EQ(root.TotalBytes(), 1536);
  EXPECT_EQ(root.ItemCount(), 2);
  EXPECT_EQ(root.TotalBytesFormatted(), QStringLiteral("1.5 KB"));
  EXPECT_TRUE(root.IsDirectory());
  EXPECT_EQ(root.State(), ScanState::Pending);

  tree.Add("b/z=512");  // no copy is kept: the next read sees the new total
  EXPECT_EQ(root.SizeBytes(), 2048);
  EXPECT_EQ(root.TotalItems(), 3);
}

TEST_F(DirectoryNodeViewModelTest, ChildrenFollowTheSnapshotOrderAndAreKept) {
  TestTree tree("/r", {"small/f=1", "big/f=100", "mid/f=10"});
  DirectoryNodeViewModel root(tree.Root());

  const auto& children = root.Children();
  EXPECT_EQ(Names(children), (std::vector<std::string>{"small", "big", "mid"}));
  EXPECT_EQ(&root.Children(), &children);
  EXPECT_EQ(children[1]->FullPath(), "/r/big");
  EXPECT_EQ(&children[1]->Node(), tree.Find("big"));
}

TEST_F(DirectoryNodeViewModelTest, ListRowsPutDirectoriesFirstLargestFirstStable) {
  TestTree tree("/r", {"d1/f=100", "d2/f=300", "d3/f=100", "f1=50", "f2=400", "f3=50", "f0=0"});
  tree.At("d2").RecordIssue("/r/d2", true);
  DirectoryNodeViewModel root(tree.Root());

  EXPECT_EQ(
      Describe(root.ListRows()),
      (std::vector<std::string>{"d2 300 1 30% d !", "d1 100 1 10% d", "d3 100 1 10% d",
                                "f2 400 1 40% f", "f1 50 1 5% f", "f3 50 1 5% f", "f0 0 1 0% f"}));
  EXPECT_FALSE(root.HasIssues());  // the issue belongs to d2 alone
  EXPECT_TRUE(root.Children()[1]->HasIssues());
}

TEST_F(DirectoryNodeViewModelTest, ListRowsOfAnEmptyTotalReadZeroPercent) {
  TestTree tree("/r", {"empty/", "zero=0"});
  DirectoryNodeViewModel root(tree.Root());
  const ListRowList rows = root.ListRows();

  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->PercentOfParent(), 0.0);
  EXPECT_EQ(rows[1]->PercentFormatted(), QStringLiteral("0%"));
  EXPECT_NE(root.ListRows()[0], rows[0]);  // a new list of new rows on every read
}

TEST_F(DirectoryNodeViewModelTest, RowsAreSnapshots) {
  TestTree tree("/r", {"d/f=100"});
  DirectoryNodeViewModel root(tree.Root());
  const ListRowList rows = root.ListRows();

  tree.Add("d/g=300");
  EXPECT_EQ(rows[0]->SizeBytes(), 100);
  EXPECT_EQ(rows[0]->PercentOfParent(), 100.0);
  EXPECT_EQ(root.ListRows()[0]->SizeBytes(), 400);
}

TEST_F(DirectoryNodeViewModelTest, DirectoryAndFileRowsAnswerAsSelectableItems) {
  TestTree tree("/", {"etc/hosts=10", "etc/ssl/cert=5"});
  DirectoryNodeViewModel etc(tree.At("etc"));
  const ListRowList rows = etc.ListRows();
  const ListRowViewModel& directory = *rows[0];
  const ListRowViewModel& file = *rows[1];

  EXPECT_EQ(directory.FullPath(), "/etc/ssl");
  EXPECT_EQ(directory.ItemCount(), 1);
  EXPECT_EQ(directory.Node(), tree.Find("etc/ssl"));
  EXPECT_EQ(&directory.Parent(), tree.Find("etc"));
  EXPECT_EQ(file.FullPath(), "/etc/hosts");
  EXPECT_EQ(file.ItemCount(), std::nullopt);  // while the Items column shows 1
  EXPECT_EQ(file.RowItemCount(), 1);
  EXPECT_EQ(file.Node(), nullptr);
  EXPECT_EQ(file.SizeFormatted(), QStringLiteral("10.0 B"));

  // A row of the root's list joins without a second separator.
  DirectoryNodeViewModel root(tree.Root());
  EXPECT_EQ(root.ListRows()[0]->FullPath(), "/etc");
}

TEST_F(DirectoryNodeViewModelTest, NamesThatAreNotUtf8KeepTheirBytes) {
  const std::string name = "caf\xE9.txt";  // Latin-1, not UTF-8
  TestTree tree("/r");
  FileBlockBuilder files;
  files.Add(name, 3, Timestamp{}, true);
  tree.Root().AddFiles(std::move(files));
  DirectoryNodeViewModel root(tree.Root());
  const auto rows = root.ListRows();

  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->Name(), name);
  EXPECT_EQ(rows[0]->FullPath(), "/r/" + name);
  EXPECT_EQ(rows[0]->DisplayName(), QStringLiteral("caf\uFFFD.txt"));
}

TEST_F(DirectoryNodeViewModelTest, PercentRoundsToWholeNumbers) {
  const auto percent = [&](double value) {
    TestTree tree("/r");
    return ListRowViewModel("f", tree.Root(), nullptr, 0, 1, value, false, false)
        .PercentFormatted();
  };
  EXPECT_EQ(percent(0.4), QStringLiteral("0%"));
  EXPECT_EQ(percent(0.5), QStringLiteral("1%"));
  EXPECT_EQ(percent(99.6), QStringLiteral("100%"));
  EXPECT_EQ(percent(1234.0), QStringLiteral("1234%"));
}

TEST_F(DirectoryNodeViewModelTest, RefreshAnnouncesFiguresAndListRowsOnlyWhenEntriesChange) {
  TestTree tree("/r", {"f=1"});
  DirectoryNodeViewModel root(tree.Root());
  PropertyRecorder recorder(root);

  root.Refresh();
  EXPECT_EQ(recorder.Take(), kFigures + QStringList{DirectoryNodeViewModel::Property::kListRows});
  root.Refresh();
  EXPECT_EQ(recorder.Take(), kFigures);
  tree.Add("g=2");
  root.Refresh();
  EXPECT_EQ(recorder.Take(), kFigures + QStringList{DirectoryNodeViewModel::Property::kListRows});
}

TEST_F(DirectoryNodeViewModelTest, EmptyDirectoryStillAnnouncesListRowsOnce) {
  TestTree tree("/r");
  DirectoryNodeViewModel root(tree.Root());
  PropertyRecorder recorder(root);

  EXPECT_TRUE(root.Children().empty());
  EXPECT_TRUE(root.ListRows().empty());
  root.Refresh();
  root.Refresh();
  EXPECT_EQ(recorder.Names().count(DirectoryNodeViewModel::Property::kListRows), 1);
}

TEST_F(DirectoryNodeViewModelTest, NewSubdirectoryRebuildsTheChildren) {
  TestTree tree("/r", {"a/", "b/"});
  DirectoryNodeViewModel root(tree.Root());
  root.Refresh();
  const auto old_a = root.Children()[0];
  old_a->SetIsExpanded(true);
  PropertyRecorder recorder(root);

  tree.Add("c/");
  root.Refresh();

  EXPECT_EQ(recorder.Take(), QStringList{DirectoryNodeViewModel::Property::kChildren} + kFigures +
                                 QStringList{DirectoryNodeViewModel::Property::kListRows});
  EXPECT_EQ(Names(root.Children()), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_NE(root.Children()[0], old_a);
  EXPECT_FALSE(root.Children()[0]->IsExpanded());  // expansion goes with the old wrappers
  EXPECT_EQ(old_a->Name(), "a");                   // which still answer
}

TEST_F(DirectoryNodeViewModelTest, RemovalAndAdditionThatKeepTheCountRebuildNothing) {
  TestTree tree("/r", {"a/", "b/"});
  DirectoryNodeViewModel root(tree.Root());
  root.Refresh();
  const auto first = root.Children()[0];

  tree.Root().RemoveSubdirectory(tree.Find("a"));
  tree.Add("c/");
  PropertyRecorder recorder(root);
  root.Refresh();

  EXPECT_EQ(recorder.Take(), kFigures);
  EXPECT_EQ(root.Children()[0], first);
}

TEST_F(DirectoryNodeViewModelTest, RefreshTreeBranchDescendsOnlyIntoMadeChildren) {
  TestTree tree("/r", {"a/b/c/"});
  DirectoryNodeViewModel root(tree.Root());
  const auto a = root.Children()[0];
  PropertyRecorder at_a(*a);

  root.RefreshTreeBranch();
  EXPECT_EQ(at_a.Take(), kFigures + QStringList{DirectoryNodeViewModel::Property::kListRows});

  const auto b = a->Children()[0];  // b's children are never read
  PropertyRecorder at_b(*b);
  root.RefreshTreeBranch();
  EXPECT_EQ(at_b.Take(), kFigures + QStringList{DirectoryNodeViewModel::Property::kListRows});
  EXPECT_EQ(at_a.Take(), kFigures);
}

TEST_F(DirectoryNodeViewModelTest, IsExpandedNotifiesOnChange) {
  TestTree tree("/r");
  DirectoryNodeViewModel root(tree.Root());
  PropertyRecorder recorder(root);

  root.SetIsExpanded(true);
  root.SetIsExpanded(true);
  root.SetIsExpanded(false);
  EXPECT_EQ(recorder.Take(), QStringList({DirectoryNodeViewModel::Property::kIsExpanded,
                                          DirectoryNodeViewModel::Property::kIsExpanded}));
}

TEST_F(DirectoryNodeViewModelTest, WrapperKeepsItsTreeAlive) {
  std::shared_ptr<DirectoryNodeViewModel> wrapper;
  {
    TestTree tree("/r", {"a/f=7"});
    wrapper = std::make_shared<DirectoryNodeViewModel>(tree.At("a"));
  }
  EXPECT_EQ(wrapper->FullPath(), "/r/a");
  EXPECT_EQ(wrapper->ListRows()[0]->SizeBytes(), 7);
}

}  // namespace
}  // namespace tamsek
