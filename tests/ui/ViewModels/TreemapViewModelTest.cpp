#include <gtest/gtest.h>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

#include "ViewModels/DirectoryNodeViewModel.h"
#include "ViewModels/TreemapViewModel.h"
#include "support/TestTree.h"
#include "support/ui/PropertyRecorder.h"

namespace tamsek {
namespace {

using testing::PropertyRecorder;
using testing::TestTree;

class TreemapViewModelTest : public ::testing::Test {
 protected:
  std::shared_ptr<DirectoryNodeViewModel> Wrap(DirectoryNode& node) {
    return std::make_shared<DirectoryNodeViewModel>(node);
  }

  TestTree tree_{"C:\\", {"Users/a/", "Windows/"}};
  std::vector<DirectoryNode*> drilled_;
  TreemapViewModel vm_{[this](DirectoryNode* node) { drilled_.push_back(node); }};
};

TEST_F(TreemapViewModelTest, BreadcrumbsRunFromTheScanRootToTheCurrentRoot) {
  EXPECT_TRUE(vm_.BreadcrumbSegments().empty());

  vm_.SetCurrentRoot(Wrap(tree_.Root()));
  EXPECT_EQ(vm_.BreadcrumbSegments(),
            (std::vector<BreadcrumbSegment>{{"C:\\", &tree_.Root(), {}}}));

  vm_.SetCurrentRoot(Wrap(tree_.At("Users/a")));
  EXPECT_EQ(vm_.BreadcrumbSegments(),
            (std::vector<BreadcrumbSegment>{{"C:\\", &tree_.Root(), {}},
                                            {"Users", tree_.Find("Users"), {}},
                                            {"a", tree_.Find("Users/a"), {}}}));
}

TEST_F(TreemapViewModelTest, NewRootRenewsBreadcrumbsAndClearsTheHighlight) {
  PropertyRecorder recorder(vm_);
  vm_.SetCurrentRoot(Wrap(tree_.Root()));
  EXPECT_EQ(recorder.Take(), QStringList({TreemapViewModel::Property::kCurrentRoot,
                                          TreemapViewModel::Property::kBreadcrumbSegments}));

  vm_.SetHighlightedNode(tree_.Find("Users"));
  vm_.SetCurrentRoot(Wrap(tree_.At("Users")));
  EXPECT_EQ(recorder.Take(), QStringList({TreemapViewModel::Property::kHighlightedNode,
                                          TreemapViewModel::Property::kCurrentRoot,
                                          TreemapViewModel::Property::kBreadcrumbSegments,
                                          TreemapViewModel::Property::kHighlightedNode}));
  EXPECT_EQ(vm_.HighlightedNode(), nullptr);
}

TEST_F(TreemapViewModelTest, SameRootAgainChangesNothing) {
  const auto root = Wrap(tree_.Root());
  vm_.SetCurrentRoot(root);
  vm_.SetHighlightedNode(tree_.Find("Windows"));
  PropertyRecorder recorder(vm_);

  vm_.SetCurrentRoot(root);
  EXPECT_TRUE(recorder.Names().isEmpty());
  EXPECT_EQ(vm_.HighlightedNode(), tree_.Find("Windows"));
}

TEST_F(TreemapViewModelTest, PlainValuesNotifyTheirOwnNameOnChange) {
  PropertyRecorder recorder(vm_);
  vm_.SetScanGeneration(1);
  vm_.SetScanGeneration(1);
  vm_.SetFreeSpaceBytes(0);
  vm_.SetFreeSpaceBytes(0);
  vm_.SetDriveTotalBytes(100);
  vm_.SetHighlightedNode(nullptr);
  EXPECT_EQ(recorder.Take(), QStringList({TreemapViewModel::Property::kScanGeneration,
                                          TreemapViewModel::Property::kFreeSpaceBytes,
                                          TreemapViewModel::Property::kDriveTotalBytes}));
  EXPECT_EQ(vm_.ScanGeneration(), 1);
  EXPECT_EQ(vm_.FreeSpaceBytes(), 0);
}

TEST_F(TreemapViewModelTest, DrillCommandHandsItsNodeToTheDrillAction) {
  RelayCommand<DirectoryNode*>& drill = vm_.DrillToCommand();
  EXPECT_TRUE(drill.CanExecute());

  drill.Execute(QVariant::fromValue(tree_.Find("Windows")));
  drill.Execute();  // no parameter: an absent node
  drill.ExecuteWith(tree_.Find("Users"));
  EXPECT_EQ(drilled_,
            (std::vector<DirectoryNode*>{tree_.Find("Windows"), nullptr, tree_.Find("Users")}));
}

}  // namespace
}  // namespace tamsek
