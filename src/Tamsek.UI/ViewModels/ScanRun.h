#pragma once

#include <QFuture>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "Configuration/UserConfig.h"
#include "Services/DispatcherCoalescer.h"
#include "ViewModels/ScanIssuesBannerViewModel.h"
#include "ViewModels/ScanProgressViewModel.h"
#include "scanning/IFileSystem.h"
#include "scanning/ScanOptions.h"
#include "scanning/ScanSession.h"

namespace tamsek {

// The main window's scan: the session of the current or last scan, its stop source while it
// runs, the status views' subscriptions to its progress, the throttle of the views' refresh and
// the figures of the scanned drive. Runs on the UI thread, except MarkRefreshPending (any thread)
// and the status views' NotifyProgress (on the scan's progress thread).
class ScanRun {
 public:
  // The figures of the scanned drive.
  struct DriveStats {
    int64_t UsedBytes = 0;
    int64_t FreeBytes = 0;
    int64_t TotalBytes = 0;
    friend bool operator==(const DriveStats&, const DriveStats&) = default;
  };

  static constexpr int32_t kDefaultThrottleMs = 250;
  static constexpr int32_t kRefreshIntervalMs = 33;

  // The status views are fed the progress of every session started here.
  ScanRun(ScanProgressViewModel& progress, ScanIssuesBannerViewModel& banner);
  // A scan still running is stopped and no longer reaches the status views.
  ~ScanRun();
  ScanRun(const ScanRun&) = delete;
  ScanRun& operator=(const ScanRun&) = delete;

  const std::shared_ptr<ScanSession>& Session() const { return session_; }
  bool IsRunning() const { return cancellation_ != nullptr; }

  // The stop source of the scan about to start; it replaces any earlier one.
  std::shared_ptr<std::stop_source> BeginCancellation();
  // Takes the stop source away (none afterwards) and answers it, without stopping it.
  std::shared_ptr<std::stop_source> TakeCancellation();
  // Clears the stop source when it is still `cancellation`; answers whether it was.
  bool EndCancellation(const std::shared_ptr<std::stop_source>& cancellation);

  // Replaces the session with a new one over `path`: the status views leave the previous one and
  // follow the new one, the banner starts over and the first refresh is not held back.
  std::shared_ptr<ScanSession> StartSession(const std::string& path,
                                            std::shared_ptr<const IFileSystem> file_system,
                                            ScanOptions options);
  // The options of a scan under `settings` that leaves out `excluded_mount_paths`.
  static ScanOptions OptionsFor(const UserConfig& settings,
                                std::vector<std::string> excluded_mount_paths);
  // Whether `path` is `root` or lies below it. Bytes are compared: the paths come from the
  // scanned tree, which spells every path below the root with the root's own bytes.
  static bool IsInsideScanRoot(const std::string& path, const std::string& root);
  // Runs `session` from a pool thread; the future's watcher brings the outcome back to the
  // awaiting thread.
  static QFuture<ScanSession::Outcome> Run(std::shared_ptr<ScanSession> session,
                                           std::stop_token token);
  static bool WasCancelled(const ScanSession::Outcome& outcome);
  // After a scan that failed: the status goes back to idle, unless a newer scan than `started`
  // (none when it failed before starting one) has taken over meanwhile.
  void IdleAfterFailure(const std::shared_ptr<ScanSession>& started);

  // The tree has changed since the last refresh.
  void MarkRefreshPending() { refresh_pending_.store(true, std::memory_order_release); }
  bool RefreshPending() const { return refresh_pending_.load(std::memory_order_acquire); }
  // Whether the views refresh now: a change is pending and, unless `force`, a running scan's
  // throttle lets it through. A refresh that is due clears the pending mark.
  bool TakeRefresh(bool force);
  // Calls `tick` every kRefreshIntervalMs; without a UI thread to run a timer there is none.
  void StartRefreshTimer(std::function<void()> tick);
  DispatcherCoalescer* RefreshTimer() const { return refresh_timer_.get(); }
  int32_t ThrottleMs() const { return throttle_ms_; }
  void SetThrottleMs(int32_t milliseconds) { throttle_ms_ = milliseconds; }

  // Takes the drive's figures (none when unknown) and hands them to the progress view.
  void SetDriveStats(const std::optional<DriveStats>& figures);
  std::optional<int64_t> DriveFreeBytes() const { return drive_free_bytes_; }
  std::optional<int64_t> DriveTotalBytes() const { return drive_total_bytes_; }
  // The figures of the drive when `path` is its root, otherwise none; never fails.
  static std::optional<DriveStats> ReadDriveStats(const std::string& path);

 private:
  void LeaveSession();

  ScanProgressViewModel& progress_;
  ScanIssuesBannerViewModel& banner_;
  std::shared_ptr<ScanSession> session_;
  std::shared_ptr<std::stop_source> cancellation_;
  ScanSession::SubscriptionId progress_subscription_ = 0;
  ScanSession::SubscriptionId banner_subscription_ = 0;
  int32_t throttle_ms_ = kDefaultThrottleMs;
  std::atomic<bool> refresh_pending_{false};
  bool refresh_ticked_ = false;
  int64_t last_refresh_tick_ = 0;
  std::unique_ptr<DispatcherCoalescer> refresh_timer_;
  std::optional<int64_t> drive_free_bytes_;
  std::optional<int64_t> drive_total_bytes_;
};

}  // namespace tamsek
