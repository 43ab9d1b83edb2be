#pragma once

#include <QCoroTask>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Commands/AsyncRelayCommand.h"
#include "Commands/RelayCommand.h"
#include "ViewModels/ProcessElevation.h"
#include "ViewModels/ViewModelBase.h"
#include "model/ScanProgress.h"
#include "platform/IPlatformShell.h"

namespace tamsek {

// The warning banner under the toolbar: it shows once a scan was refused access for lack of
// rights, unless the process already runs elevated or the user dismissed it during this scan,
// and offers a relaunch with administrator rights where the shell can do one.
//
// NotifyProgress may run on the thread that publishes progress, Reset and the commands on the
// UI thread: the banner's state (hidden, shown, dismissed) is one atomic value.
class ScanIssuesBannerViewModel final : public ViewModelBase {
  Q_OBJECT

 public:
  // The names PropertyChanged carries.
  struct Property {
    static inline const QString kIsVisible = QStringLiteral("IsVisible");
  };

  using RootPathProvider = std::function<std::optional<std::string>()>;

  static constexpr char16_t kRelaunchMessage[] =
      u"Some items can't be read. Relaunch as administrator?";
  static constexpr char16_t kSudoMessage[] =
      u"Some items can't be read. Try restarting with `sudo` to scan them.";

  // `shell` may be null; `root_path_provider` answers the current scan root (none before the
  // first scan); `request_shutdown`, if given, runs after a successful relaunch.
  ScanIssuesBannerViewModel(std::shared_ptr<IPlatformShell> shell,
                            RootPathProvider root_path_provider,
                            std::function<void()> request_shutdown,
                            ProcessElevation elevation = ProcessElevation::OfThisProcess());

  bool IsVisible() const { return state_.load() == State::Shown; }
  bool Dismissed() const { return state_.load() == State::Dismissed; }
  bool CanRelaunchElevated() const { return shell_ && elevation_.shell_can_relaunch; }
  QString Message() const;

  RelayCommand<>& DismissCommand() { return dismiss_command_; }
  AsyncRelayCommand& RelaunchElevatedCommand() { return relaunch_elevated_command_; }

  // Shows the banner for a record with a permission-denied issue, unless elevated or dismissed.
  void NotifyProgress(const ScanProgress& progress);
  // At the start of every scan: hidden and no longer dismissed.
  void Reset();

  // Relaunches with administrator rights on the current root; on success requests shutdown.
  QCoro::Task<> RelaunchElevatedAsync();

 private:
  enum class State : int32_t { Hidden, Shown, Dismissed };

  void Dismiss();
  // Moves to `state`; notifies "IsVisible" when the banner was shown before.
  void Leave(State state);

  std::shared_ptr<IPlatformShell> shell_;
  RootPathProvider root_path_provider_;
  std::function<void()> request_shutdown_;
  RelayCommand<> dismiss_command_;
  AsyncRelayCommand relaunch_elevated_command_;
  ProcessElevation elevation_;
  std::atomic<State> state_{State::Hidden};
};

}  // namespace tamsek
