// Deletes through the view model, the file-operations service and the real Linux shell, in a
// temporary folder that is changed between the scan and the delete.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "ViewModels/MainViewModelFixture.h"
#include "platform/RealFileSystem.h"
#include "platform/linux/LinuxPlatformShell.h"

namespace tamsek {
namespace {

namespace fs = std::filesystem;

// The real shell, with or without its trash.
class RealShell final : public IPlatformShell {
 public:
  explicit RealShell(bool trash) : trash_(trash) {}
  bool SupportsTrash() const override { return trash_; }
  bool SupportsPropertiesDialog() const override { return false; }
  void OpenFolderAsync(const std::string& path, std::stop_token token, Completion done) override {
    shell_.OpenFolderAsync(path, std::move(token), std::move(done));
  }
  void OpenFileAsync(const std::string& path, std::stop_token token, Completion done) override {
    shell_.OpenFileAsync(path, std::move(token), std::move(done));
  }
  void DeleteToTrashAsync(const DeleteTarget& target, std::stop_token token,
                          Completion done) override {
    shell_.DeleteToTrashAsync(target, std::move(token), std::move(done));
  }
  void DeletePermanentAsync(const DeleteTarget& target, std::stop_token token,
                            Completion done) override {
    shell_.DeletePermanentAsync(target, std::move(token), std::move(done));
  }
  void ShowPropertiesAsync(const std::string& path, std::stop_token token,
                           Completion done) override {
    shell_.ShowPropertiesAsync(path, std::move(token), std::move(done));
  }

 private:
  const bool trash_;
  LinuxPlatformShell shell_;
};

class DeleteOnDiskTest : public testing::MainViewModelTest,
                         public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    MainViewModelTest::SetUp();
    std::string pattern = "/tmp/tamsek-delete-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // gio trashes into the user's trash when it is on the item's file system, so a trash in
    // this folder keeps everything in it.
    const char* data_home = std::getenv("XDG_DATA_HOME");
    saved_data_home_ = data_home ? std::optional<std::string>(data_home) : std::nullopt;
    setenv("XDG_DATA_HOME", Path("data").c_str(), 1);
    fs::create_directories(Path("root"));
    fs::create_directories(Path("outside"));
    if (GetParam() && !LinuxPlatformShell::WhichExists("gio")) GTEST_SKIP() << "no gio";
    auto shell = std::make_shared<RealShell>(GetParam());
    file_ops_ = std::make_shared<FileOpsService>(shell, dialogs_, clipboard_);
    view_model_ = std::make_unique<MainWindowViewModel>(
        MainWindowViewModel::FolderPickerFactory(), UserConfig{}, file_ops_, dialogs_, shell, [] {},
        nullptr, SettingsPath());
    view_model_->SetMountEnumeratorMaker(
        [] { return std::make_unique<testing::FakeMountEnumerator>(testing::FakeMounts{}); });
  }
  void TearDown() override {
    view_model_.reset();
    if (saved_data_home_) {
      setenv("XDG_DATA_HOME", saved_data_home_->c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
    MainViewModelTest::TearDown();
  }

  std::string Path(const std::string& relative) const { return dir_ + "/" + relative; }
  void MakeFile(const std::string& relative, size_t bytes) const {
    fs::create_directories(fs::path(Path(relative)).parent_path());
    std::ofstream(Path(relative)) << std::string(bytes, 'x');
  }
  bool Exists(const std::string& relative) const {
    return fs::exists(fs::symlink_status(Path(relative)));
  }

  void ScanRoot() {
    Run(view_model_->OpenAsync(Path("root"), std::make_shared<RealFileSystem>(), std::nullopt));
  }
  // Selects the scanned directory at `relative` below the root (by its tree wrapper).
  void SelectDirectory(const std::string& relative) {
    DirectoryNode* node = view_model_->RootNode();
    for (const fs::path& name : fs::path(relative)) node = node->FindSubdirectory(name.string());
    ASSERT_NE(node, nullptr) << relative;
    view_model_->SetSelectedNode(view_model_->FindWrapperByPath(node, true));
    ASSERT_NE(view_model_->SelectedItem(), nullptr);
  }
  // Deletes the selection and answers the error shown, "" when there was none.
  QString Delete() {
    dialogs_->calls.clear();
    Run(view_model_->DeleteAsync());
    const QStringList errors = dialogs_->CallsOf(QStringLiteral("ShowError"));
    return errors.isEmpty() ? QString() : errors.join(QStringLiteral("\n"));
  }
  QString Refusal(const std::string& relative, const std::string& what) const {
    return QString::fromStdString("ShowError Couldn't delete: Refusing to delete '" +
                                  Path("root/" + relative) + "': it " + what +
                                  ". Rescan to see it as it is now.");
  }

  std::string dir_;
  std::optional<std::string> saved_data_home_;
  std::unique_ptr<MainWindowViewModel> view_model_;
};

TEST_P(DeleteOnDiskTest, AFolderOnTheWayReplacedByALinkLeadsNowhere) {
  MakeFile("root/P/tree/scanned.bin", 1000);
  MakeFile("outside/victim/tree/precious.bin", 10);
  ScanRoot();
  SelectDirectory("P/tree");
  fs::rename(Path("root/P"), Path("root/P-was"));
  fs::create_directory_symlink(Path("outside/victim"), Path("root/P"));

  EXPECT_EQ(Delete().toStdString(),
            "ShowError Couldn't delete: Refusing to delete '" + Path("root/P/tree") + "': '" +
                Path("root/P") + "' has changed since the scan. Rescan to see it as it is now.");
  EXPECT_TRUE(Exists("outside/victim/tree/precious.bin"));
  EXPECT_TRUE(Exists("root/P-was/tree/scanned.bin"));
  EXPECT_NE(view_model_->RootNode()->FindSubdirectory("P")->FindSubdirectory("tree"), nullptr);
}

TEST_P(DeleteOnDiskTest, AnotherEntryRenamedToTheScannedNameIsRefused) {
  MakeFile("root/old-builds/build.o", 5000);
  MakeFile("root/thesis/thesis.tex", 300);
  MakeFile("root/notes.txt", 40);
  ScanRoot();
  fs::rename(Path("root/old-builds"), Path("root/elsewhere"));
  fs::rename(Path("root/thesis"), Path("root/old-builds"));
  SelectDirectory("old-builds");
  EXPECT_EQ(Delete(), Refusal("old-builds", "has changed since the scan"));
  EXPECT_TRUE(Exists("root/old-builds/thesis.tex"));

  // A file: another one of another size under the scanned name.
  fs::rename(Path("root/notes.txt"), Path("root/notes-was.txt"));
  MakeFile("root/notes.txt", 41);
  view_model_->SetSelectedNode(view_model_->RootNodeViewModel());
  view_model_->SetSelectedItem(testing::RowNamed(*view_model_, "notes.txt"));
  ASSERT_NE(view_model_->SelectedItem(), nullptr);
  EXPECT_EQ(Delete(), Refusal("notes.txt", "has changed since the scan"));
  EXPECT_TRUE(Exists("root/notes.txt"));

  // A scanned file that is gone is not reported as deleted.
  fs::remove(Path("root/notes.txt"));
  EXPECT_EQ(Delete(), Refusal("notes.txt", "no longer exists"));
  EXPECT_NE(testing::RowNamed(*view_model_, "notes.txt"), nullptr);

  // The scanned folder itself, wherever it went, is gone from its place.
  fs::rename(Path("root/old-builds"), Path("root/thesis"));
  SelectDirectory("old-builds");
  EXPECT_EQ(Delete(), Refusal("old-builds", "no longer exists"));
  EXPECT_NE(view_model_->RootNode()->FindSubdirectory("old-builds"), nullptr);
}

TEST_P(DeleteOnDiskTest, TheScannedEntryUnchangedIsDeleted) {
  MakeFile("root/a/b/c.bin", 10);
  MakeFile("root/a/d.bin", 20);
  ScanRoot();
  view_model_->SetSelectedItem(nullptr);
  SelectDirectory("a");
  view_model_->SetSelectedItem(testing::RowNamed(*view_model_, "d.bin"));
  ASSERT_NE(view_model_->SelectedItem(), nullptr);
  EXPECT_EQ(Delete(), QString());
  EXPECT_FALSE(Exists("root/a/d.bin"));
  SelectDirectory("a/b");
  EXPECT_EQ(Delete(), QString());
  EXPECT_FALSE(Exists("root/a/b"));
  EXPECT_EQ(view_model_->RootNode()->TotalBytes(), 0);
}

INSTANTIATE_TEST_SUITE_P(PermanentAndTrash, DeleteOnDiskTest, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "Trash" : "Permanent"; });

// gio resolves the path again when it starts, so only the permanent delete, which works from
// the checked descriptors to the end, can be held to this against a running exchange.
class ExchangedParentTest : public DeleteOnDiskTest {};

// Each round scans anew, starting every scan worker again, which ThreadSanitizer makes several
// times slower; a quarter of the rounds keeps that build within its run's time.
#ifdef __SANITIZE_THREAD__
constexpr int kExchangeRounds = 50;
#else
constexpr int kExchangeRounds = 200;
#endif

TEST_P(ExchangedParentTest, TheDecoyIsNeverTouched) {
  for (int run = 0; run < kExchangeRounds; ++run) {
    SCOPED_TRACE(run);
    MakeFile("root/parent/target/real.bin", 10);
    MakeFile("outside/parent/target/decoy.bin", 10);
    ScanRoot();
    SelectDirectory("parent/target");
    std::atomic<bool> stop{false};
    const std::string real = Path("root/parent");
    const std::string decoy = Path("outside/parent");
    std::thread exchanger([&] {
      while (!stop.load()) {
        syscall(SYS_renameat2, AT_FDCWD, real.c_str(), AT_FDCWD, decoy.c_str(), RENAME_EXCHANGE);
      }
    });
    const QString error = Delete();
    stop = true;
    exchanger.join();
    const bool decoy_here =
        Exists("outside/parent/target/decoy.bin") || Exists("root/parent/target/decoy.bin");
    ASSERT_TRUE(decoy_here);
    const bool real_kept =
        Exists("root/parent/target/real.bin") || Exists("outside/parent/target/real.bin");
    ASSERT_EQ(real_kept, !error.isEmpty()) << error.toStdString();
    fs::remove_all(Path("root/parent"));
    fs::remove_all(Path("outside/parent"));
  }
}

INSTANTIATE_TEST_SUITE_P(Permanent, ExchangedParentTest, ::testing::Values(false));

}  // namespace
}  // namespace tamsek
