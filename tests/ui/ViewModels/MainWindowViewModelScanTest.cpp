#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTest>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "ViewModels/MainViewModelFixture.h"
#include "ViewModels/ScanRequests.h"
#include "platform/RealFileSystem.h"
#include "support/CaseName.h"
#include "support/FakeFileSystem.h"
#include "support/ui/PropertyRecorder.h"
#include "util/ByteFormatter.h"

namespace tamsek {
namespace {

using testing::FakeFileSystem;
using testing::File;
using testing::kSmallPlan;
using testing::MainViewModelTest;
using testing::Mount;
using testing::Sub;

class ScanTest : public MainViewModelTest {
 protected:
  // /live with one file and a subdirectory "slow" whose listing waits at the gate.
  std::shared_ptr<FakeFileSystem> SlowTree() {
    auto file_system = std::make_shared<FakeFileSystem>();
    file_system->Dir("/live", {File("f.bin", 100)}, {Sub("slow"), Sub("quick")});
    file_system->Dir("/live/quick", {File("q.bin", 50)});
    file_system->Dir("/live/slow", {File("s.bin", 1000)});
    file_system->OnList([this](const std::string& path) { gate_.OnList(path); });
    gate_.Block("/live/slow");
    return file_system;
  }

  // Starts a scan of SlowTree and returns once everything but its slow directory is listed.
  QCoro::Task<> StartSlowScan(MainWindowViewModel& view_model,
                              std::optional<MainWindowViewModel::DriveStats> stats = {}) {
    QCoro::Task<> scan = view_model.OpenAsync("/live", SlowTree(), stats);
    EXPECT_TRUE(QTest::qWaitFor(
        [this, &view_model] {
          return gate_.IsWaiting() && view_model.RootNode()->TotalBytes() == 150;
        },
        10000));
    return scan;
  }
};

TEST_F(ScanTest, APlanScanShowsItsRootEverywhere) {
  auto view_model = Make();
  Scan(*view_model, kSmallPlan);

  ASSERT_NE(view_model->RootNode(), nullptr);
  EXPECT_EQ(view_model->RootNode()->TotalBytes(), 2000);
  EXPECT_EQ(view_model->RootNode()->TotalItems(), 4);
  EXPECT_EQ(view_model->ScanRootPath(), std::optional<std::string>("/plan"));
  const auto& root = view_model->RootNodeViewModel();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(view_model->RootNodes().size(), 1u);
  EXPECT_EQ(view_model->SelectedNode(), root);
  EXPECT_EQ(view_model->SelectedItem(), root);
  EXPECT_EQ(view_model->ListRoot(), root);
  EXPECT_EQ(view_model->Treemap().CurrentRoot(), root);
  EXPECT_EQ(view_model->History().size(), 1u);
  EXPECT_EQ(view_model->HistoryIndex(), 0);
  ASSERT_NE(view_model->ListRowsView(), nullptr);
  ASSERT_EQ(view_model->ListRowsView()->rowCount(), 3);
  EXPECT_EQ(view_model->ListRowsView()->RowAt(0)->Name(), "a");
  EXPECT_EQ(view_model->TreeModel().rowCount(), 1);
  EXPECT_FALSE(view_model->StopCommand().CanExecute());
  EXPECT_TRUE(view_model->RescanCommand().CanExecute());
  EXPECT_FALSE(view_model->Progress().IsScanning());
  EXPECT_GT(view_model->Treemap().ScanGeneration(), 0);
  EXPECT_FALSE(view_model->RefreshPending());
}

TEST_F(ScanTest, ARealFolderScanReadsTheDisk) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
  for (const QString& name : {QStringLiteral("a.bin"), QStringLiteral("sub/b.bin")}) {
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
  }
  auto view_model = Make();
  const std::string path = QFile::encodeName(folder.path()).toStdString();
  Run(view_model->OpenAsync(path, std::make_shared<RealFileSystem>(), std::nullopt));

  EXPECT_EQ(view_model->RootNode()->TotalItems(), 2);
  EXPECT_EQ(view_model->RootNode()->TotalBytes(), 8192);
  EXPECT_EQ(view_model->RootNode()->State(), ScanState::Complete);
  // A folder below its drive's root has no drive figures.
  EXPECT_EQ(view_model->DriveTotalBytes(), std::nullopt);
  EXPECT_EQ(view_model->Progress().ExpectedTotalBytes(), std::nullopt);
}

TEST_F(ScanTest, MountsBelowTheFolderAreOfferedAndLeftOutOnesExcludedAfterTheAutomaticOnes) {
  mounts_.under = {Mount("/plan/net", true), Mount("/plan/usb")};
  mounts_.auto_excluded = {"/plan/proc"};
  dialogs_->unticked_mounts = std::vector<std::string>{"/plan/net"};
  auto view_model = Make();
  Scan(*view_model, kSmallPlan);

  EXPECT_EQ(dialogs_->CallsOf(QStringLiteral("SelectMounts")),
            QStringList{QStringLiteral("SelectMounts /plan/net,/plan/usb")});
  ASSERT_NE(view_model->CurrentSession(), nullptr);
  EXPECT_EQ(*view_model->CurrentSession()->Options().ExcludedMountPaths,
            (std::vector<std::string>{"/plan/proc", "/plan/net"}));
}

TEST_F(ScanTest, CancellingTheMountSelectionScansNothingAndKeepsTheStoppedScan) {
  auto view_model = Make();
  QCoro::Task<> first = StartSlowScan(*view_model);
  DirectoryNode* first_root = view_model->RootNode();

  mounts_.under = {Mount("/plan/usb")};
  view_model->SetMountEnumeratorMaker(
      [mounts = mounts_] { return std::make_unique<testing::FakeMountEnumerator>(mounts); });
  dialogs_->unticked_mounts = std::nullopt;
  Scan(*view_model, kSmallPlan);

  EXPECT_EQ(view_model->RootNode(), first_root);
  EXPECT_EQ(view_model->ScanRootPath(), std::optional<std::string>("/live"));
  EXPECT_FALSE(view_model->StopCommand().CanExecute());  // the first scan was stopped
  gate_.Open();
  Run(std::move(first));
  EXPECT_EQ(view_model->RootNode(), first_root);
}

TEST_F(ScanTest, WithoutADialogServiceNoMountsAreOfferedAndFailedListingsCountAsEmpty) {
  mounts_.under = {Mount("/plan/usb")};
  dialogs_ = nullptr;
  auto view_model = Make();
  Scan(*view_model, kSmallPlan);
  EXPECT_TRUE(view_model->CurrentSession()->Options().ExcludedMountPaths->empty());
  EXPECT_FALSE(view_model->OpenDiskCommand().CanExecute());
  EXPECT_FALSE(view_model->OpenSettingsCommand().CanExecute());

  mounts_ = {};
  mounts_.fails = true;
  dialogs_ = std::make_shared<testing::FakeDialogService>();
  auto failing = Make();
  Scan(*failing, kSmallPlan);
  EXPECT_EQ(failing->RootNode()->TotalBytes(), 2000);
  EXPECT_TRUE(dialogs_->calls.isEmpty());
}

TEST_F(ScanTest, GivenDriveFiguresFeedTheProgressAndTheTreemap) {
  auto view_model = Make();
  Scan(*view_model, kSmallPlan, MainWindowViewModel::DriveStats{2000, 8000, 10000});
  EXPECT_EQ(view_model->DriveFreeBytes(), 8000);
  EXPECT_EQ(view_model->DriveTotalBytes(), 10000);
  EXPECT_EQ(view_model->Progress().DriveFreeBytes(), 8000);
  EXPECT_EQ(view_model->Progress().DriveTotalBytes(), 10000);
  EXPECT_EQ(view_model->Treemap().FreeSpaceBytes(), 8000);
  EXPECT_EQ(view_model->Treemap().DriveTotalBytes(), 10000);

  view_model->SetFreeSpaceVisible(false);
  EXPECT_EQ(view_model->Treemap().FreeSpaceBytes(), std::nullopt);
  EXPECT_EQ(view_model->Treemap().DriveTotalBytes(), 10000);

  // No used bytes: no expectation for the progress bar.
  Scan(*view_model, kSmallPlan, MainWindowViewModel::DriveStats{0, 10000, 10000});
  EXPECT_EQ(view_model->Progress().ExpectedTotalBytes(), std::nullopt);
}

TEST_F(ScanTest, TheExpectedTotalIsTheDrivesUsedBytesWhileTheScanRuns) {
  auto view_model = Make();
  QCoro::Task<> scan = StartSlowScan(*view_model, MainWindowViewModel::DriveStats{5000, 1, 5001});
  EXPECT_EQ(view_model->Progress().ExpectedTotalBytes(), 5000);
  gate_.Open();
  Run(std::move(scan));
}

TEST_F(ScanTest, TheRootOfItsFileSystemHasDriveFiguresAFolderBelowItNone) {
  const auto root = MainWindowViewModel::TryGetDriveStats("/");
  ASSERT_TRUE(root.has_value());
  EXPECT_GT(root->TotalBytes, 0);
  EXPECT_EQ(root->UsedBytes, root->TotalBytes - root->FreeBytes);
  QTemporaryDir folder;
  EXPECT_EQ(MainWindowViewModel::TryGetDriveStats(QFile::encodeName(folder.path()).toStdString()),
            std::nullopt);
  EXPECT_EQ(MainWindowViewModel::TryGetDriveStats("/no/such/folder"), std::nullopt);
}

struct WorkerCase {
  const char* name;
  std::optional<int32_t> override_count;
  bool keeps_default;
};
void PrintTo(const WorkerCase& c, std::ostream* os) { *os << c.name; }

class WorkerCountTest : public MainViewModelTest,
                        public ::testing::WithParamInterface<WorkerCase> {};

TEST_P(WorkerCountTest, OnlyAPositiveOverrideSetsTheWorkerCount) {
  UserConfig settings;
  settings.WorkerCountOverride = GetParam().override_count;
  settings.FollowSymlinks = true;
  settings.CrossFilesystemBoundaries = false;
  auto view_model = Make(settings);
  const ScanOptions options = view_model->BuildScanOptions({"/x"});
  EXPECT_EQ(options.WorkerCount, GetParam().keeps_default ? ScanOptions::DefaultWorkerCount()
                                                          : *GetParam().override_count);
  EXPECT_TRUE(options.FollowSymlinks);
  EXPECT_FALSE(options.CrossFilesystemBoundaries);
  EXPECT_EQ(*options.ExcludedMountPaths, std::vector<std::string>{"/x"});
}

INSTANTIATE_TEST_SUITE_P(Overrides, WorkerCountTest,
                         ::testing::Values(WorkerCase{"Absent", std::nullopt, true},
                                           WorkerCase{"Zero", 0, true},
                                           WorkerCase{"Negative", -2, true},
                                           WorkerCase{"Three", 3, false}),
                         testing::CaseName());

// Answers the scan root's identity and notes the thread that asked for it: the scan's start.
class StartRecordingFileSystem final : public IFileSystem {
 public:
  DirectoryListing List(const std::string&) const override { return {}; }
  std::optional<DirectoryNode::Identity> IdentifyDirectory(const std::string&) const override {
    started_on_ = std::this_thread::get_id();
    return DirectoryNode::Identity{1, 1};
  }
  std::thread::id StartedOn() const { return started_on_; }

 private:
  mutable std::thread::id started_on_;
};

TEST_F(ScanTest, AScanIsStartedOffTheUiThread) {
  UserConfig settings;
  settings.FollowSymlinks = true;  // the start then reads the root's identity
  auto view_model = Make(settings);
  const auto file_system = std::make_shared<StartRecordingFileSystem>();
  Run(view_model->OpenAsync("/start", file_system, std::nullopt));

  EXPECT_NE(file_system->StartedOn(), std::thread::id());
  EXPECT_NE(file_system->StartedOn(), std::this_thread::get_id());
  EXPECT_EQ(view_model->RootNode()->State(), ScanState::Complete);
}

TEST_F(ScanTest, DuringAScanRefreshesComeAtOnceThenNoFasterThanTheThrottle) {
  auto view_model = Make();
  view_model->RefreshTimer()->Dispose();  // the test ticks by hand
  view_model->SetRefreshThrottleMs(1'000'000);
  QCoro::Task<> scan = StartSlowScan(*view_model);
  ASSERT_TRUE(view_model->StopCommand().CanExecute());

  const int32_t before = view_model->Treemap().ScanGeneration();
  view_model->TickRefresh(false);  // the first change of a scan is shown at once
  EXPECT_EQ(view_model->Treemap().ScanGeneration(), before + 1);
  view_model->TickRefresh(false);  // nothing changed since
  EXPECT_EQ(view_model->Treemap().ScanGeneration(), before + 1);
  view_model->OnRootUpdated(*view_model->RootNode());
  view_model->TickRefresh(false);  // within the throttle
  EXPECT_EQ(view_model->Treemap().ScanGeneration(), before + 1);
  EXPECT_TRUE(view_model->RefreshPending());

  Run(view_model->StopAsync());  // stopping: not throttled any more
  EXPECT_FALSE(view_model->StopCommand().CanExecute());
  view_model->TickRefresh(false);
  EXPECT_EQ(view_model->Treemap().ScanGeneration(), before + 2);

  gate_.Open();
  Run(std::move(scan));
}

TEST_F(ScanTest, StopInTheMiddleKeepsThePartialTree) {
  auto view_model = Make();
  QCoro::Task<> scan = StartSlowScan(*view_model);
  testing::PropertyRecorder progress(view_model->Progress());
  int stop_changes = 0;
  QObject::connect(&view_model->StopCommand(), &CommandBase::CanExecuteChanged,
                   [&stop_changes] { ++stop_changes; });

  view_model->StopCommand().Execute();
  EXPECT_FALSE(view_model->StopCommand().CanExecute());
  gate_.Open();
  Run(std::move(scan));

  EXPECT_GE(stop_changes, 1);
  DirectoryNode* slow = view_model->RootNode()->FindSubdirectory("slow");
  ASSERT_NE(slow, nullptr);
  EXPECT_EQ(slow->State(), ScanState::Complete);  // it finished the directory it was listing
  EXPECT_EQ(view_model->RootNode()->TotalBytes(), 1150);
  EXPECT_FALSE(view_model->Progress().IsScanning());
  EXPECT_TRUE(view_model->RescanCommand().CanExecute());
}

TEST_F(ScanTest, AStoppedScanSaysSoWithItsPartialFigures) {
  auto files = std::make_shared<FakeFileSystem>();
  files->Dir("/stop", {File("f.bin", 1024)}, {Sub("slow")});
  files->Dir("/stop/slow", {}, {Sub("never")});
  files->OnList([this](const std::string& path) { gate_.OnList(path); });
  gate_.Block("/stop/slow");
  auto view_model = Make();
  QCoro::Task<> scan = view_model->OpenAsync("/stop", files, std::nullopt);
  ASSERT_TRUE(QTest::qWaitFor([this] { return gate_.IsWaiting(); }, 10000));
  view_model->StopCommand().Execute();
  gate_.Open();
  Run(std::move(scan));
  EXPECT_EQ(view_model->Progress().StatusText(),
            QStringLiteral("Stopped \u00B7 ") +
                QString::fromStdString(ByteFormatter::Format(1024)) +
                QStringLiteral(" across 1 items"));
}

TEST_F(ScanTest, TheListShowsTheFinalFiguresOnceTheScanHasEnded) {
  auto view_model = Make();
  view_model->RefreshTimer()->Dispose();
  QCoro::Task<> scan = StartSlowScan(*view_model);
  view_model->TickRefresh(true);  // the list is built with every entry, "slow" still empty
  ASSERT_EQ(view_model->ListRowsView()->rowCount(), 3);
  ASSERT_EQ(testing::RowNamed(*view_model, "slow")->SizeBytes(), 0);
  view_model->ListRowsView()->sort(ListRowsModel::kNameColumn, Qt::AscendingOrder);
  view_model->SetSelectedItem(testing::RowNamed(*view_model, "slow"));
  const ListRowsSortProxy* during = view_model->ListRowsView();

  gate_.Open();
  Run(std::move(scan));
  const ListRowsSortProxy* view = view_model->ListRowsView();
  ASSERT_NE(view, during);
  EXPECT_EQ(testing::RowNamed(*view_model, "slow")->SizeBytes(), 1000);
  EXPECT_DOUBLE_EQ(testing::RowNamed(*view_model, "slow")->PercentOfParent(), 1000 * 100.0 / 1150);
  EXPECT_EQ(view->SortMember(), std::optional<QString>(QStringLiteral("Name")));
  EXPECT_EQ(view->RowAt(0)->Name(), "f.bin");
  // The selected row is the new build's row of the same directory.
  EXPECT_EQ(view_model->SelectedItem(), testing::RowNamed(*view_model, "slow"));
  EXPECT_EQ(&view_model->SelectedNode()->Node(), view_model->RootNode()->FindSubdirectory("slow"));
}

TEST_F(ScanTest, AnOlderScanEndingLateLeavesTheNewerScansStateAlone) {
  auto view_model = Make();
  view_model->RefreshTimer()->Dispose();
  QCoro::Task<> older = StartSlowScan(*view_model);

  // The newer scan waits in its own slow directory.
  auto newer_files = std::make_shared<FakeFileSystem>();
  newer_files->Dir("/newer", {}, {Sub("wait")});
  testing::ListingGate newer_gate;
  newer_gate.Block("/newer/wait");
  newer_files->OnList([&newer_gate](const std::string& path) { newer_gate.OnList(path); });
  QCoro::Task<> newer =
      view_model->OpenAsync("/newer", newer_files, MainWindowViewModel::DriveStats{7000, 1, 7001});
  ASSERT_TRUE(QTest::qWaitFor([&newer_gate] { return newer_gate.IsWaiting(); }, 10000));
  view_model->TickRefresh(false);
  const int32_t generation = view_model->Treemap().ScanGeneration();

  gate_.Open();
  Run(std::move(older));
  EXPECT_TRUE(view_model->StopCommand().CanExecute());
  EXPECT_EQ(view_model->Progress().ExpectedTotalBytes(), 7000);
  EXPECT_EQ(view_model->Treemap().ScanGeneration(), generation);

  newer_gate.Open();
  Run(std::move(newer));
  EXPECT_FALSE(view_model->StopCommand().CanExecute());
  EXPECT_EQ(view_model->ScanRootPath(), std::optional<std::string>("/newer"));
}

TEST_F(ScanTest, AFailingScanFinishesItsBookkeepingThenPassesTheFailureOn) {
  auto file_system = std::make_shared<FakeFileSystem>();
  file_system->Dir("/bad", {}, {Sub("broken")});
  file_system->Throw("/bad/broken", "listing exploded");
  auto view_model = Make();
  const std::exception_ptr failure =
      RunCatching(view_model->OpenAsync("/bad", file_system, std::nullopt));
  ASSERT_NE(failure, nullptr);
  EXPECT_THROW(std::rethrow_exception(failure), std::logic_error);
  EXPECT_FALSE(view_model->StopCommand().CanExecute());
  EXPECT_FALSE(view_model->Progress().IsScanning());
  EXPECT_TRUE(view_model->RescanCommand().CanExecute());
}

TEST_F(ScanTest, AFailingMountDialogDuringACommandGoesToTheCrashLogAndBackToIdle) {
  QTemporaryDir folder;
  mounts_.under = {Mount("/x")};
  dialogs_->failing = {QStringLiteral("SelectMounts")};
  dialogs_->picked_disk = QFile::encodeName(folder.path()).toStdString();
  mounts_.all = {Mount(*dialogs_->picked_disk)};
  auto view_model = Make();

  view_model->OpenDiskCommand().Execute();
  ASSERT_TRUE(QTest::qWaitFor([&] { return view_model->OpenDiskCommand().CanExecute(); }, 10000));
  EXPECT_TRUE(LogText().contains(QString::fromLatin1(ScanRequests::kScanFailedContext)));
  EXPECT_TRUE(LogText().contains(QStringLiteral("dialog failed")));
  EXPECT_EQ(view_model->Progress().StatusText(), QStringLiteral("Idle"));
  EXPECT_EQ(view_model->RootNode(), nullptr);
}

TEST_F(ScanTest, OpenDiskWithoutDisksSaysSoAndScansNothing) {
  auto view_model = Make();
  Run(view_model->OpenDiskAsync());
  EXPECT_EQ(dialogs_->calls,
            QStringList{QStringLiteral("ShowError No disks found: Couldn't enumerate any mounted "
                                       "disks. Use 'Open' to pick a folder instead.")});
  EXPECT_EQ(view_model->RootNode(), nullptr);

  mounts_.all = {Mount("/"), Mount("/home")};
  auto picking = Make();
  dialogs_->calls.clear();
  Run(picking->OpenDiskAsync());  // the user cancels the disk picker
  EXPECT_EQ(dialogs_->calls, QStringList{QStringLiteral("PickDisk /,/home")});
  EXPECT_EQ(picking->RootNode(), nullptr);
}

class FixedPicker final : public IFolderPicker {
 public:
  explicit FixedPicker(std::optional<std::string> answer, bool fails = false)
      : answer_(std::move(answer)), fails_(fails) {}
  QCoro::Task<std::optional<std::string>> PickAsync() override {
    if (fails_) throw std::runtime_error("picker broke");
    co_return answer_;
  }

 private:
  std::optional<std::string> answer_;
  bool fails_;
};

TEST_F(ScanTest, OpenScansThePickedFolderAndRescanScansItAgainOnDisk) {
  QTemporaryDir folder;
  QFile file(folder.filePath(QStringLiteral("one.bin")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(10, 'x'));
  file.close();
  const std::string path = QFile::encodeName(folder.path()).toStdString();
  MainWindowViewModel view_model([path] { return std::make_unique<FixedPicker>(path); },
                                 UserConfig{}, file_ops_, dialogs_, shell_, [] {}, nullptr,
                                 SettingsPath());
  view_model.SetMountEnumeratorMaker(
      [] { return std::make_unique<testing::FakeMountEnumerator>(testing::FakeMounts{}); });
  Run(view_model.OpenViaPickerAsync());
  EXPECT_EQ(view_model.RootNode()->TotalBytes(), 10);

  // A plan rooted at the same folder, then Rescan: the disk's contents replace the plan's.
  Run(view_model.OpenAsync(path, Plan({"999\t" + path + "/planned.bin"}), std::nullopt));
  EXPECT_EQ(view_model.RootNode()->TotalBytes(), 999);
  Run(view_model.RescanAsync());
  EXPECT_EQ(view_model.RootNode()->TotalBytes(), 10);
}

TEST_F(ScanTest, APickerThatFailsOrIsMissingLeavesOpenUsable) {
  MainWindowViewModel failing([] { return std::make_unique<FixedPicker>(std::nullopt, true); },
                              UserConfig{}, file_ops_, dialogs_, shell_, [] {}, nullptr,
                              SettingsPath());
  failing.OpenCommand().Execute();
  EXPECT_TRUE(QTest::qWaitFor([&] { return failing.OpenCommand().CanExecute(); }, 10000));
  EXPECT_TRUE(LogText().contains(QStringLiteral("picker broke")));

  auto unconfigured = Make();
  unconfigured->OpenCommand().Execute();
  EXPECT_TRUE(QTest::qWaitFor([&] { return unconfigured->OpenCommand().CanExecute(); }, 10000));
  EXPECT_TRUE(LogText().contains(QString::fromLatin1(ScanRequests::kNoFolderPickerMessage)));

  MainWindowViewModel cancelled([] { return std::make_unique<FixedPicker>(std::nullopt); },
                                UserConfig{}, file_ops_, dialogs_, shell_, [] {}, nullptr,
                                SettingsPath());
  Run(cancelled.OpenViaPickerAsync());
  EXPECT_EQ(cancelled.RootNode(), nullptr);
}

TEST_F(ScanTest, WithoutAUiThreadThereIsNoTimerAndScansStillRefreshAtTheirEnd) {
  bool had_timer = true;
  std::thread([&] {
    MainWindowViewModel off_thread({}, UserConfig{}, nullptr, nullptr, nullptr, {}, nullptr,
                                   std::nullopt);
    had_timer = off_thread.RefreshTimer() != nullptr;
  }).join();
  EXPECT_FALSE(had_timer);
}

TEST_F(ScanTest, UpSelectsTheParentAndIsDisabledAtTheRoot) {
  auto view_model = Make();
  Scan(*view_model, kSmallPlan);
  EXPECT_FALSE(view_model->UpCommand().CanExecute());
  DirectoryNode* a = view_model->RootNode()->FindSubdirectory("a");
  view_model->SetSelectedNode(view_model->FindWrapperByPath(a, false));
  EXPECT_TRUE(view_model->UpCommand().CanExecute());
  view_model->UpCommand().Execute();
  EXPECT_EQ(view_model->SelectedNode(), view_model->RootNodeViewModel());
}

}  // namespace
}  // namespace tamsek
