#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QObject>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QThread>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "ViewModels/ScanIssuesBannerViewModel.h"
#include "support/ui/CrashLogTest.h"
#include "support/ui/PropertyRecorder.h"

namespace tamsek {
namespace {

using testing::PropertyRecorder;

// A shell whose relaunch answers as the test says: at once, or later through `pending`.
class FakeShell final : public IPlatformShell {
 public:
  bool SupportsTrash() const override { return false; }
  bool SupportsPropertiesDialog() const override { return false; }
  void OpenFolderAsync(const std::string&, std::stop_token, Completion done) override {
    done(nullptr);
  }
  void OpenFileAsync(const std::string&, std::stop_token, Completion done) override {
    done(nullptr);
  }
  void DeleteToTrashAsync(const DeleteTarget&, std::stop_token, Completion done) override {
    done(nullptr);
  }
  void DeletePermanentAsync(const DeleteTarget&, std::stop_token, Completion done) override {
    done(nullptr);
  }
  void ShowPropertiesAsync(const std::string&, std::stop_token, Completion done) override {
    done(nullptr);
  }
  void RelaunchElevated(const std::optional<std::string>& argument,
                        RelaunchCompletion done) override {
    ++relaunches;
    last_argument = argument;
    if (answer_later) {
      pending = std::move(done);
    } else if (fail) {
      done(std::make_exception_ptr(std::runtime_error("shell failed")), false);
    } else {
      done(nullptr, answer);
    }
  }

  bool answer = false;
  bool answer_later = false;
  bool fail = false;
  int relaunches = 0;
  std::optional<std::string> last_argument;
  RelaunchCompletion pending;
};

constexpr ScanProgress kDenied{10, 1, 0, 1, 1, true};
constexpr ScanProgress kIoErrorOnly{10, 1, 0, 1, 1, false};

constexpr ProcessElevation kWindows{.shell_can_relaunch = true, .process_elevated = false};
constexpr ProcessElevation kLinux{.shell_can_relaunch = false, .process_elevated = false};
constexpr ProcessElevation kElevatedWindows{.shell_can_relaunch = true, .process_elevated = true};
constexpr ProcessElevation kElevatedLinux{.shell_can_relaunch = false, .process_elevated = true};

class ScanIssuesBannerViewModelTest : public testing::CrashLogTest {
 protected:
  std::unique_ptr<ScanIssuesBannerViewModel> MakeBanner(ProcessElevation elevation = kLinux) {
    return std::make_unique<ScanIssuesBannerViewModel>(
        shell_, [this] { return root_path_; }, [this] { ++shutdowns_; }, elevation);
  }

  std::shared_ptr<FakeShell> shell_ = std::make_shared<FakeShell>();
  std::optional<std::string> root_path_;
  int shutdowns_ = 0;
};

TEST_F(ScanIssuesBannerViewModelTest, MessageFollowsWhetherTheShellCanRelaunch) {
  const auto windows = MakeBanner(kWindows);
  const auto linux_banner = MakeBanner(kLinux);
  ScanIssuesBannerViewModel no_shell(nullptr, {}, {}, kWindows);

  EXPECT_TRUE(windows->CanRelaunchElevated());
  EXPECT_EQ(windows->Message(),
            QStringLiteral("Some items can't be read. Relaunch as administrator?"));
  EXPECT_FALSE(linux_banner->CanRelaunchElevated());
  EXPECT_EQ(linux_banner->Message(),
            QStringLiteral("Some items can't be read. Try restarting with `sudo` to scan them."));
  EXPECT_FALSE(no_shell.CanRelaunchElevated());
}

TEST_F(ScanIssuesBannerViewModelTest, ShowsOnceForPermissionDeniedRecords) {
  const auto banner = MakeBanner();
  PropertyRecorder recorder(*banner);

  banner->NotifyProgress(kIoErrorOnly);
  EXPECT_FALSE(banner->IsVisible());
  for (int i = 0; i < 3; ++i) banner->NotifyProgress(kDenied);
  EXPECT_TRUE(banner->IsVisible());
  EXPECT_EQ(recorder.Take(), QStringList{ScanIssuesBannerViewModel::Property::kIsVisible});
}

TEST_F(ScanIssuesBannerViewModelTest, DismissedStaysHiddenUntilReset) {
  const auto banner = MakeBanner();
  banner->NotifyProgress(kDenied);
  PropertyRecorder recorder(*banner);

  banner->DismissCommand().Execute();
  banner->NotifyProgress(kDenied);
  EXPECT_FALSE(banner->IsVisible());
  EXPECT_TRUE(banner->Dismissed());
  EXPECT_EQ(recorder.Take(), QStringList{ScanIssuesBannerViewModel::Property::kIsVisible});

  banner->Reset();  // was hidden: nothing to announce
  EXPECT_TRUE(recorder.Names().isEmpty());
  EXPECT_FALSE(banner->Dismissed());
  banner->NotifyProgress(kDenied);
  EXPECT_TRUE(banner->IsVisible());
  banner->Reset();
  EXPECT_FALSE(banner->IsVisible());
  EXPECT_EQ(recorder.Take(), QStringList({ScanIssuesBannerViewModel::Property::kIsVisible,
                                          ScanIssuesBannerViewModel::Property::kIsVisible}));
}

TEST_F(ScanIssuesBannerViewModelTest, ElevatedProcessNeverShowsIt) {
  const auto banner = MakeBanner(kElevatedWindows);
  banner->NotifyProgress(kDenied);
  EXPECT_FALSE(banner->IsVisible());

  // Without a shell the rights are not asked about.
  ScanIssuesBannerViewModel no_shell(nullptr, {}, {}, kElevatedLinux);
  no_shell.NotifyProgress(kDenied);
  EXPECT_TRUE(no_shell.IsVisible());
}

TEST_F(ScanIssuesBannerViewModelTest, ProgressFromAPoolThreadReachesTheUiThread) {
  const auto banner = MakeBanner();
  QObject receiver;
  bool seen_visible = false;
  QObject::connect(banner.get(), &ViewModelBase::PropertyChanged, &receiver,
                   [&] { seen_visible = banner->IsVisible(); });

  std::thread([&] { banner->NotifyProgress(kDenied); }).join();
  EXPECT_FALSE(seen_visible);
  QCoreApplication::processEvents();
  EXPECT_TRUE(seen_visible);
}

TEST_F(ScanIssuesBannerViewModelTest, SuccessfulRelaunchOnTheRootRequestsShutdown) {
  shell_->answer = true;
  root_path_ = "/srv/data";
  const auto banner = MakeBanner(kWindows);
  QSignalSpy changed(&banner->RelaunchElevatedCommand(), &CommandBase::CanExecuteChanged);

  banner->RelaunchElevatedCommand().Execute();
  EXPECT_EQ(shell_->last_argument, std::optional<std::string>("/srv/data"));
  EXPECT_EQ(shutdowns_, 1);
  EXPECT_EQ(changed.count(), 2);
}

TEST_F(ScanIssuesBannerViewModelTest, DeclinedRelaunchLeavesTheBanner) {
  const auto banner = MakeBanner(kWindows);
  banner->NotifyProgress(kDenied);

  banner->RelaunchElevatedCommand().Execute();
  EXPECT_EQ(shell_->relaunches, 1);
  EXPECT_EQ(shell_->last_argument, std::nullopt);  // no scan yet
  EXPECT_EQ(shutdowns_, 0);
  EXPECT_TRUE(banner->IsVisible());
  EXPECT_TRUE(banner->RelaunchElevatedCommand().CanExecute());
}

TEST_F(ScanIssuesBannerViewModelTest, AnswerFromABackgroundThreadContinuesOnTheUiThread) {
  shell_->answer_later = true;
  QThread* shutdown_thread = nullptr;
  ScanIssuesBannerViewModel watched(
      shell_, {}, [&] { shutdown_thread = QThread::currentThread(); }, kWindows);

  watched.RelaunchElevatedCommand().Execute();
  EXPECT_FALSE(watched.RelaunchElevatedCommand().CanExecute());
  std::thread([this] { shell_->pending(nullptr, true); }).join();
  EXPECT_EQ(shutdown_thread, nullptr);

  // The answer is handed to the UI thread, which then resumes the waiting command.
  EXPECT_TRUE(QTest::qWaitFor([&shutdown_thread] { return shutdown_thread != nullptr; }, 10000));
  EXPECT_EQ(shutdown_thread, QCoreApplication::instance()->thread());
  EXPECT_TRUE(watched.RelaunchElevatedCommand().CanExecute());
}

TEST_F(ScanIssuesBannerViewModelTest, RelaunchFailureGoesToTheCrashLog) {
  shell_->fail = true;
  shell_->answer = true;
  const auto banner = MakeBanner(kWindows);

  banner->RelaunchElevatedCommand().Execute();
  EXPECT_EQ(shutdowns_, 0);
  EXPECT_TRUE(banner->RelaunchElevatedCommand().CanExecute());
  EXPECT_TRUE(LogText().contains(QStringLiteral("shell failed")));
}

TEST_F(ScanIssuesBannerViewModelTest, RelaunchWithoutShellEndsAtOnce) {
  ScanIssuesBannerViewModel no_shell(
      nullptr, {}, [this] { ++shutdowns_; }, kWindows);
  no_shell.RelaunchElevatedCommand().Execute();
  EXPECT_EQ(shutdowns_, 0);
  EXPECT_TRUE(no_shell.RelaunchElevatedCommand().CanExecute());
}

}  // namespace
}  // namespace tamsek
