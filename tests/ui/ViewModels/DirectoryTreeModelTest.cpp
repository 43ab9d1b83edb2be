#include <gtest/gtest.h>
#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QString>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "ViewModels/DirectoryTreeModel.h"
#include "ViewModels/MainViewModelFixture.h"
#include "support/TestTree.h"
#include "support/ui/PropertyRecorder.h"

namespace tamsek {
namespace {

using testing::PropertyRecorder;
using testing::TestTree;

class TreeModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::make_shared<DirectoryNodeViewModel>(tree_.Root());
    model_.SetRoots({root_});
    // Attached after the reset: the tester fetches rows while it still handles a reset, which
    // it then takes for an insertion in the middle of the reset.
    tester_ = std::make_unique<QAbstractItemModelTester>(
        &model_, QAbstractItemModelTester::FailureReportingMode::Fatal);
  }
  QModelIndex Top() const { return model_.index(0, 0); }
  QModelIndex Child(const QModelIndex& parent, const std::string& name) const {
    for (int row = 0; row < model_.rowCount(parent); ++row) {
      const QModelIndex index = model_.index(row, 0, parent);
      if (model_.WrapperAt(index)->Name() == name) return index;
    }
    return {};
  }

  TestTree tree_{"/data", {"a/x=100", "a/deep/y=10", "b/z=50"}};
  std::shared_ptr<DirectoryNodeViewModel> root_;
  DirectoryTreeModel model_;
  std::unique_ptr<QAbstractItemModelTester> tester_;
};

TEST(TreeModelLazyTest, ChildrenAreMadeOnlyWhenFetched) {
  TestTree tree("/data", {"a/x=100", "a/deep/y=10", "b/z=50"});
  auto root = std::make_shared<DirectoryNodeViewModel>(tree.Root());
  DirectoryTreeModel model;
  model.SetRoots({root});
  PropertyRecorder recorder(*root);
  const QModelIndex top = model.index(0, 0);
  EXPECT_TRUE(model.hasChildren(top));
  EXPECT_EQ(model.rowCount(top), 0);
  EXPECT_TRUE(model.canFetchMore(top));
  // hasChildren made no wrappers: a new subdirectory does not rebuild a list that is not there.
  tree.Add("c/w=1");
  root->Refresh();
  EXPECT_FALSE(recorder.Names().contains(DirectoryNodeViewModel::Property::kChildren));

  model.fetchMore(top);
  EXPECT_EQ(model.rowCount(top), 3);
  EXPECT_FALSE(model.canFetchMore(top));
  const QModelIndex a = model.index(0, 0, top);
  EXPECT_EQ(model.data(a).toString(), QStringLiteral("a"));
  EXPECT_EQ(model.data(a, DirectoryTreeModel::TotalBytesFormattedRole).toString(),
            QStringLiteral("110.0 B"));
  EXPECT_EQ(model.parent(a), top);
  EXPECT_FALSE(model.hasChildren(model.index(1, 0, top)));
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
}

TEST_F(TreeModelTest, ANewSubdirectoryInsertsARowAndKeepsTheShownRowsAndTheirExpansion) {
  model_.fetchMore(Top());
  QPersistentModelIndex a = Child(Top(), "a");
  model_.setData(a, true, DirectoryTreeModel::IsExpandedRole);
  model_.fetchMore(a);
  QPersistentModelIndex deep = Child(a, "deep");
  // Held, so that the old wrapper's address cannot be taken by a new one.
  const std::shared_ptr<DirectoryNodeViewModel> old_a = root_->Children().front();
  ASSERT_EQ(old_a.get(), model_.WrapperAt(a));
  QSignalSpy inserted(&model_, &QAbstractItemModel::rowsInserted);
  QSignalSpy reset(&model_, &QAbstractItemModel::modelReset);

  tree_.Add("c/w=1");
  root_->RefreshTreeBranch();

  EXPECT_EQ(inserted.count(), 1);
  EXPECT_EQ(reset.count(), 0);
  EXPECT_EQ(model_.rowCount(Top()), 3);
  ASSERT_TRUE(a.isValid());
  ASSERT_TRUE(deep.isValid());
  DirectoryNodeViewModel* new_a = model_.WrapperAt(a);
  EXPECT_NE(new_a, old_a.get());               // the wrapper was rebuilt ...
  EXPECT_EQ(&new_a->Node(), tree_.Find("a"));  // ... over the same directory
  EXPECT_TRUE(new_a->IsExpanded());
  EXPECT_EQ(model_.data(a, DirectoryTreeModel::IsExpandedRole), true);
  EXPECT_EQ(&model_.WrapperAt(deep)->Node(), tree_.Find("a/deep"));
  EXPECT_EQ(model_.IndexOf(new_a), QModelIndex(a));
  EXPECT_FALSE(model_.IndexOf(old_a.get()).isValid());
}

TEST_F(TreeModelTest, ARemovedSubdirectoryRemovesItsRow) {
  model_.fetchMore(Top());
  QPersistentModelIndex b = Child(Top(), "b");
  tree_.Root().RemoveSubdirectory(tree_.Find("a"));
  root_->RefreshTreeBranch();
  EXPECT_EQ(model_.rowCount(Top()), 1);
  ASSERT_TRUE(b.isValid());
  EXPECT_EQ(model_.WrapperAt(b)->Name(), "b");
  EXPECT_EQ(model_.data(Top(), DirectoryTreeModel::TotalBytesFormattedRole).toString(),
            QStringLiteral("50.0 B"));
}

TEST_F(TreeModelTest, IndexOfFetchesTheRowsAlongThePath) {
  std::shared_ptr<DirectoryNodeViewModel> deep;
  for (const auto& child : root_->Children()) {
    if (child->Name() == "a") deep = child->Children().front();
  }
  ASSERT_NE(deep, nullptr);
  const QModelIndex index = model_.IndexOf(deep.get());
  ASSERT_TRUE(index.isValid());
  EXPECT_EQ(model_.WrapperAt(index), deep.get());
  EXPECT_EQ(model_.data(index.parent()).toString(), QStringLiteral("a"));

  TestTree other("/other", {"q=1"});
  DirectoryNodeViewModel foreign(other.Root());
  EXPECT_FALSE(model_.IndexOf(&foreign).isValid());
}

TEST_F(TreeModelTest, FiguresAndExpansionBecomeDataChanges) {
  QSignalSpy changed(&model_, &QAbstractItemModel::dataChanged);
  root_->Refresh();
  EXPECT_EQ(changed.count(), 0) << "figures that did not change are not announced";
  tree_.Add("b/more=4000");
  root_->Refresh();
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.front().at(2).value<QList<int>>(),
            QList<int>{DirectoryTreeModel::TotalBytesFormattedRole});
  changed.clear();
  root_->SetIsExpanded(true);
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.front().at(2).value<QList<int>>(),
            QList<int>{DirectoryTreeModel::IsExpandedRole});
}

class LiveTreeModelTest : public testing::MainViewModelTest {};

TEST_F(LiveTreeModelTest, BothModelsStayConsistentWhileAScanGrowsTheTree) {
  std::vector<std::string> plan;
  for (int top = 0; top < 30; ++top) {
    for (int sub = 0; sub < 20; ++sub) {
      for (int file = 0; file < 5; ++file) {
        plan.push_back(std::to_string(1 + file * 7 + sub) + "\t/plan/d" + std::to_string(top) +
                       "/s" + std::to_string(sub) + "/f" + std::to_string(file));
      }
    }
  }
  auto view_model = Make();
  view_model->SetRefreshThrottleMs(0);
  DirectoryTreeModel& model = view_model->TreeModel();
  QAbstractItemModelTester tree_tester(&model,
                                       QAbstractItemModelTester::FailureReportingMode::Fatal);
  std::vector<std::unique_ptr<QAbstractItemModelTester>> list_testers;
  int refreshes = 0;
  QObject::connect(view_model.get(), &ViewModelBase::PropertyChanged, [&](const QString& name) {
    if (name != MainWindowViewModel::Property::kListRowsView || !view_model->ListRowsView()) return;
    list_testers.push_back(std::make_unique<QAbstractItemModelTester>(
        view_model->ListRowsView(), QAbstractItemModelTester::FailureReportingMode::Fatal));
  });
  // Like a view with everything expanded: fetch every row after each refresh.
  QObject::connect(&view_model->Treemap(), &ViewModelBase::PropertyChanged, [&](const QString&) {
    ++refreshes;
    std::vector<QModelIndex> pending{model.index(0, 0)};
    while (!pending.empty()) {
      const QModelIndex index = pending.back();
      pending.pop_back();
      if (!index.isValid()) continue;
      if (model.canFetchMore(index)) model.fetchMore(index);
      for (int row = 0; row < model.rowCount(index); ++row)
        pending.push_back(model.index(row, 0, index));
    }
  });
  Scan(*view_model, plan);
  EXPECT_GE(refreshes, 1);
  EXPECT_EQ(model.rowCount(model.index(0, 0)), 30);
  EXPECT_EQ(model.rowCount(model.index(0, 0, model.index(0, 0))), 20);
  EXPECT_FALSE(list_testers.empty());
}

}  // namespace
}  // namespace tamsek
