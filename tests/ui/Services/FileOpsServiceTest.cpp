#include <gtest/gtest.h>
#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "Services/FileOpsService.h"
#include "ViewModels/DirectoryNodeViewModel.h"
#include "ViewModels/ListRowViewModel.h"
#include "support/FakeShell.h"
#include "support/TestTree.h"
#include "support/ui/FakeDialogService.h"

namespace tamsek {
namespace {

using testing::FakeDialogService;
using testing::FakeShell;
using testing::TestTree;

class FileOpsServiceTest : public ::testing::Test {
 protected:
  std::shared_ptr<const ListRowViewModel> RowOf(const std::string& name) {
    for (const auto& row : root_wrapper_->ListRows()) {
      if (row->Name() == name) return row;
    }
    return nullptr;
  }
  bool Delete(std::shared_ptr<const ISelectableItem> item) {
    return QCoro::waitFor(service_.DeleteAsync(std::move(item), std::stop_token()));
  }

  TestTree tree_{"/data", {"a/x=100", "a/in/y=10", "b/z=50", "top.txt=7"}};
  std::shared_ptr<DirectoryNodeViewModel> root_wrapper_ =
      std::make_shared<DirectoryNodeViewModel>(tree_.Root());
  std::shared_ptr<FakeShell> shell_ = std::make_shared<FakeShell>();
  std::shared_ptr<FakeDialogService> dialogs_ = std::make_shared<FakeDialogService>();
  FileOpsService service_{shell_, dialogs_, nullptr};
};

TEST_F(FileOpsServiceTest, ADirectoryRowTakesItsTotalsOffEveryAncestor) {
  auto a = std::make_shared<DirectoryNodeViewModel>(*tree_.Find("a"));
  ASSERT_TRUE(Delete(a->ListRows().front()));  // "in"
  EXPECT_EQ(shell_->calls, std::vector<std::string>{"DeleteToTrash /data/a/in"});
  EXPECT_EQ(dialogs_->calls, QStringList{QStringLiteral("ConfirmDelete in 10 1")});
  EXPECT_EQ(tree_.Find("a/in"), nullptr);
  EXPECT_EQ(tree_.Find("a")->TotalBytes(), 100);
  EXPECT_EQ(tree_.Root().TotalBytes(), 157);
}

TEST_F(FileOpsServiceTest, AFileRowRemovesTheFileOfThatName) {
  ASSERT_TRUE(Delete(RowOf("top.txt")));
  EXPECT_EQ(dialogs_->calls, QStringList{QStringLiteral("ConfirmDelete top.txt 7 -")});
  EXPECT_FALSE(tree_.Root().FindFile("top.txt").has_value());
  EXPECT_EQ(tree_.Root().TotalBytes(), 160);
  EXPECT_EQ(tree_.Root().TotalItems(), 3);
}

TEST_F(FileOpsServiceTest, ATreeWrapperLeavesItsParentAndTheRootWrapperRemovesNothing) {
  const auto b = root_wrapper_->Children().back();
  ASSERT_EQ(b->Name(), "b");
  ASSERT_TRUE(Delete(b));
  EXPECT_EQ(tree_.Find("b"), nullptr);
  ASSERT_TRUE(Delete(root_wrapper_));
  EXPECT_EQ(tree_.Root().TotalBytes(), 117);
  FileOpsService::RemoveFromTree(nullptr);  // nothing, no failure
}

TEST_F(FileOpsServiceTest, DecliningOrAFailingShellLeavesTheTreeAlone) {
  dialogs_->confirm_delete = false;
  EXPECT_FALSE(Delete(RowOf("top.txt")));
  EXPECT_TRUE(shell_->calls.empty());

  dialogs_->confirm_delete = true;
  shell_->trash = false;
  shell_->failing = {"DeletePermanent"};
  shell_->failure_message = "'/data/top.txt' is a file-system root";
  EXPECT_FALSE(Delete(RowOf("top.txt")));
  EXPECT_EQ(shell_->calls, std::vector<std::string>{"DeletePermanent /data/top.txt"});
  EXPECT_EQ(dialogs_->CallsOf(QStringLiteral("ShowError")),
            QStringList{QStringLiteral(
                "ShowError Couldn't delete: '/data/top.txt' is a file-system root")});
  EXPECT_TRUE(tree_.Root().FindFile("top.txt").has_value());
}

TEST_F(FileOpsServiceTest, OpenFileActsOnFileRowsOnly) {
  QCoro::waitFor(service_.OpenFileAsync(root_wrapper_, std::stop_token()));
  QCoro::waitFor(service_.OpenFileAsync(RowOf("a"), std::stop_token()));
  EXPECT_TRUE(shell_->calls.empty());
  QCoro::waitFor(service_.OpenFileAsync(RowOf("top.txt"), std::stop_token()));
  EXPECT_EQ(shell_->calls, std::vector<std::string>{"OpenFile /data/top.txt"});
  EXPECT_TRUE(dialogs_->calls.isEmpty());
}

// A shell that answers later, on a thread of its own, as the Linux shell does.
class LateShell final : public IPlatformShell {
 public:
  ~LateShell() override {
    if (worker_.joinable()) worker_.join();
  }
  bool SupportsTrash() const override { return true; }
  bool SupportsPropertiesDialog() const override { return true; }
  void OpenFolderAsync(const std::string&, std::stop_token, Completion done) override {
    worker_ = std::thread([done] {
      done(std::make_exception_ptr(PlatformShellException("no file manager", nullptr)));
    });
  }
  void OpenFileAsync(const std::string&, std::stop_token, Completion) override {}
  void DeleteToTrashAsync(const DeleteTarget&, std::stop_token, Completion) override {}
  void DeletePermanentAsync(const DeleteTarget&, std::stop_token, Completion) override {}
  void ShowPropertiesAsync(const std::string&, std::stop_token, Completion) override {}

 private:
  std::thread worker_;
};

TEST_F(FileOpsServiceTest, AFailureArrivingOnAnotherThreadIsShownOnTheCallingOne) {
  auto late = std::make_shared<LateShell>();
  FileOpsService service(late, dialogs_, nullptr);
  QCoro::waitFor(service.OpenFolderAsync(RowOf("a"), std::stop_token()));
  EXPECT_EQ(dialogs_->calls,
            QStringList{QStringLiteral("ShowError Couldn't open folder: no file manager")});
}

}  // namespace
}  // namespace tamsek
