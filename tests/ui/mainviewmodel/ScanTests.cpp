#include <gtest/gtest.h>
#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "mainviewmodel/MainViewModelFixture.h"
#include "support/ui/PropertyRecorder.h"

namespace tamsek {
namespace {

using testing::kSmallPlan;
using testing::MainViewModelTest;
using testing::Mount;

class ScanTest : public MainViewModelTest {};

TEST_F(ScanTest, APlanScanShowsItsRootEverywhere) {
  auto view_model = Make();
  Scan(*view_model, kSmallPlan);

  ASSERT_NE(view_model->RootNode(), nullptr);
  EXPECT_EQ(view_model->RootNode()->TotalBytes(), 2000);
  EXPECT_EQ(view_model->RootNode()->TotalItems(), 4);
  EXPECT_EQ(view_model->ScanRootPath(), std::optional<std::string>("/plan"));
  const auto& root = view_model->RootNodeViewModel();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(view_model->SelectedNode(), root);
  EXPECT_EQ(view_model->SelectedItem(), root);
  EXPECT_EQ(view_model->ListRoot(), root);
  EXPECT_EQ(view_model->Treemap().CurrentRoot(), root);
  EXPECT_EQ(view_model->History().size(), 1u);
  EXPECT_EQ(view_model->HistoryIndex(), 0);
  ASSERT_NE(view_model->ListRowsView(), nullptr);
  EXPECT_EQ(view_model->ListRowsView()->rowCount(), 3);
  EXPECT_EQ(view_model->ListRowsView()->RowAt(0)->Name(), "a");
  EXPECT_FALSE(view_model->StopCommand().CanExecute());
  EXPECT_TRUE(view_model->RescanCommand().CanExecute());
  EXPECT_FALSE(view_model->Progress().IsScanning());
  EXPECT_GT(view_model->Treemap().ScanGeneration(), 0);
  EXPECT_FALSE(view_model->RefreshPending());
}

}  // namespace
}  // namespace tamsek
