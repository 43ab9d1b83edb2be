#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Configuration/UserConfig.h"
#include "Services/FileOpsService.h"
#include "Services/IClipboard.h"
#include "ViewModels/MainWindowViewModel.h"
#include "platform/IMountEnumerator.h"
#include "scanning/PlanFileSystem.h"
#include "support/FakeShell.h"
#include "support/ListingGate.h"
#include "support/ui/CrashLogTest.h"
#include "support/ui/FakeDialogService.h"

namespace tamsek::testing {

// Mount lists fixed by the test; `fails` makes every listing throw.
struct FakeMounts {
  std::vector<MountInfo> under;
  std::vector<std::string> auto_excluded;
  std::vector<MountInfo> all;
  bool fails = false;
};

class FakeMountEnumerator final : public IMountEnumerator {
 public:
  explicit FakeMountEnumerator(FakeMounts mounts) : mounts_(std::move(mounts)) {}
  std::vector<MountInfo> EnumerateUnder(const std::string&) const override {
    Check();
    return mounts_.under;
  }
  std::vector<std::string> EnumerateAutoExcludedUnder(const std::string&) const override {
    Check();
    return mounts_.auto_excluded;
  }
  std::vector<MountInfo> EnumerateAll() const override {
    Check();
    return mounts_.all;
  }

 private:
  void Check() const {
    if (mounts_.fails) throw std::runtime_error("mount table unreadable");
  }
  FakeMounts mounts_;
};

class FakeClipboard final : public IClipboard {
 public:
  QStringList texts;
  QCoro::Task<> SetTextAsync(QString text) override {
    texts.append(text);
    co_return;
  }
};

inline MountInfo Mount(std::string path, bool network = false) {
  MountInfo mount;
  mount.Path = std::move(path);
  mount.IsNetworkMount = network;
  return mount;
}

// A plan's tree served as the disk's own, for what the view model does with a real scan (the
// items of a plan scan itself are never deleted).
class PlanAsDisk final : public IFileSystem {
 public:
  explicit PlanAsDisk(std::shared_ptr<const PlanFileSystem> plan) : plan_(std::move(plan)) {}
  DirectoryListing List(const std::string& path) const override { return plan_->List(path); }

 private:
  std::shared_ptr<const PlanFileSystem> plan_;
};

// A main view model over stand-in services, with its settings file in a temporary folder and
// mounts listed from `mounts`.
class MainViewModelTest : public CrashLogTest {
 protected:
  void SetUp() override {
    CrashLogTest::SetUp();
    ASSERT_TRUE(settings_dir_.isValid());
  }

  QString SettingsPath() const { return settings_dir_.filePath(QStringLiteral("settings.json")); }

  std::unique_ptr<MainWindowViewModel> Make(UserConfig settings = {}) {
    auto view_model = std::make_unique<MainWindowViewModel>(
        MainWindowViewModel::FolderPickerFactory(), std::move(settings), file_ops_, dialogs_,
        shell_, [] {}, nullptr, SettingsPath());
    FakeMounts mounts = mounts_;
    view_model->SetMountEnumeratorMaker(
        [mounts] { return std::make_unique<FakeMountEnumerator>(mounts); });
    return view_model;
  }

  // A plan of "size<TAB>path" lines.
  static std::shared_ptr<const PlanFileSystem> Plan(const std::vector<std::string>& lines) {
    size_t next = 0;
    return PlanFileSystem::Parse([&lines, &next]() -> std::optional<std::string> {
      if (next == lines.size()) return std::nullopt;
      return lines[next++];
    });
  }

  static void Run(QCoro::Task<> task) { QCoro::waitFor(std::move(task)); }
  // Runs the task to its end and answers its failure, if any.
  static std::exception_ptr RunCatching(QCoro::Task<> task) {
    std::exception_ptr failure;
    QCoro::waitFor(Catch(std::move(task), &failure));
    return failure;
  }
  static QCoro::Task<> Catch(QCoro::Task<> task, std::exception_ptr* failure) {
    try {
      co_await std::move(task);
    } catch (...) {
      *failure = std::current_exception();
    }
  }

  // A scan of the plan's folder /plan, as if it were on the disk, through OpenAsync, to its end.
  static void Scan(MainWindowViewModel& view_model, const std::vector<std::string>& lines,
                   std::optional<MainWindowViewModel::DriveStats> stats = std::nullopt) {
    Run(view_model.OpenAsync("/plan", std::make_shared<PlanAsDisk>(Plan(lines)), stats));
  }

  void TearDown() override { gate_.Open(); }

  ListingGate gate_;
  QTemporaryDir settings_dir_;
  FakeMounts mounts_;
  std::shared_ptr<FakeShell> shell_ = std::make_shared<FakeShell>();
  std::shared_ptr<FakeDialogService> dialogs_ = std::make_shared<FakeDialogService>();
  std::shared_ptr<FakeClipboard> clipboard_ = std::make_shared<FakeClipboard>();
  std::shared_ptr<FileOpsService> file_ops_ =
      std::make_shared<FileOpsService>(shell_, dialogs_, clipboard_);
};

// The row of that name in the view model's current list view; null when it shows none.
inline std::shared_ptr<const ListRowViewModel> RowNamed(const MainWindowViewModel& view_model,
                                                        const std::string& name) {
  const ListRowsSortProxy* view = view_model.ListRowsView();
  for (int row = 0; view != nullptr && row < view->rowCount(); ++row) {
    if (view->RowAt(row)->Name() == name) return view->RowAt(row);
  }
  return nullptr;
}

// The lines of a small plan rooted at /plan.
inline const std::vector<std::string> kSmallPlan = {"1000\t/plan/a/x.bin", "500\t/plan/a/y.bin",
                                                    "300\t/plan/b/z.bin", "200\t/plan/top.txt"};

// A plan with a directory two levels down: /plan/a/a1/deep.bin, /plan/a/x.bin, /plan/b/z.bin and
// /plan/top.txt.
inline const std::vector<std::string> kNestedPlan = {
    "100\t/plan/a/a1/deep.bin", "1000\t/plan/a/x.bin", "300\t/plan/b/z.bin", "200\t/plan/top.txt"};

}  // namespace tamsek::testing
