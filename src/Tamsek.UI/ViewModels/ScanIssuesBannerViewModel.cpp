#include "ViewModels/ScanIssuesBannerViewModel.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPointer>
#include <utility>

#include "Services/ApplicationThreadPromise.h"

namespace tamsek {
namespace {

// The shell's relaunch as something to await on the UI thread: the shell may answer on a
// background thread, and the answer is handed back to the application thread.
QFuture<bool> Relaunch(IPlatformShell& shell, const std::optional<std::string>& argument) {
  const ApplicationThreadPromise<bool> promise;
  QFuture<bool> answer = promise.Future();
  shell.RelaunchElevated(argument, [promise](std::exception_ptr error, bool started) {
    if (error) {
      promise.Fail(std::move(error));
    } else {
      promise.Finish(started);
    }
  });
  return answer;
}

}  // namespace

ScanIssuesBannerViewModel::ScanIssuesBannerViewModel(std::shared_ptr<IPlatformShell> shell,
                                                     RootPathProvider root_path_provider,
                                                     std::function<void()> request_shutdown,
                                                     ProcessElevation elevation)
    : shell_(std::move(shell)),
      root_path_provider_(std::move(root_path_provider)),
      request_shutdown_(std::move(request_shutdown)),
      dismiss_command_([this] { Dismiss(); }),
      relaunch_elevated_command_([this] { return RelaunchElevatedAsync(); }),
      elevation_(elevation) {}

QString ScanIssuesBannerViewModel::Message() const {
  return QString::fromUtf16(CanRelaunchElevated() ? kRelaunchMessage : kSudoMessage);
}

void ScanIssuesBannerViewModel::NotifyProgress(const ScanProgress& progress) {
  if (!progress.HasPermissionDenied) return;
  if (shell_ && elevation_.process_elevated) return;
  // Only a hidden banner shows: a dismissed one stays hidden until the next Reset, and a shown
  // one is not announced again.
  State hidden = State::Hidden;
  if (!state_.compare_exchange_strong(hidden, State::Shown)) return;
  OnPropertyChanged(Property::kIsVisible);
}

void ScanIssuesBannerViewModel::Reset() { Leave(State::Hidden); }

void ScanIssuesBannerViewModel::Dismiss() { Leave(State::Dismissed); }

void ScanIssuesBannerViewModel::Leave(State state) {
  if (state_.exchange(state) == State::Shown) OnPropertyChanged(Property::kIsVisible);
}

QCoro::Task<> ScanIssuesBannerViewModel::RelaunchElevatedAsync() {
  if (!shell_) co_return;
  const QPointer<ScanIssuesBannerViewModel> self(this);
  const std::optional<std::string> root =
      root_path_provider_ ? root_path_provider_() : std::nullopt;
  // Holds the shell for the wait, should the banner go away meanwhile.
  const std::shared_ptr<IPlatformShell> shell = shell_;
  const bool started = co_await Relaunch(*shell, root);
  if (started && self && request_shutdown_) request_shutdown_();
}

}  // namespace tamsek
