#include "ViewModels/ScanRun.h"

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "Services/ApplicationThreadPromise.h"
#include "Services/ThreadHandOver.h"
#include "platform/DriveSpace.h"
#include "platform/VolumeIdResolver.h"
#include "util/Paths.h"

namespace tamsek {
namespace {

int64_t MonotonicMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The absolute, normalised form of a path without trailing separators (the root "/" becomes
// empty, so that "/" + "/" + name still reads as below it).
std::string Comparable(const std::string& path) {
  std::string full =
      std::filesystem::absolute(std::filesystem::path(path)).lexically_normal().string();
  while (!full.empty() && IsPathSeparator(full.back())) full.pop_back();
  return full;
}

}  // namespace

ScanOptions ScanRun::OptionsFor(const UserConfig& settings,
                                std::vector<std::string> excluded_mount_paths) {
  ScanOptions options;
  options.ExcludedMountPaths =
      std::make_shared<const std::vector<std::string>>(std::move(excluded_mount_paths));
  options.FollowSymlinks = settings.FollowSymlinks;
  options.CrossFilesystemBoundaries = settings.CrossFilesystemBoundaries;
  if (settings.WorkerCountOverride && *settings.WorkerCountOverride > 0) {
    options.WorkerCount = *settings.WorkerCountOverride;
  }
  return options;
}

bool ScanRun::IsInsideScanRoot(const std::string& path, const std::string& root) {
  try {
    const std::string full_path = Comparable(path);
    const std::string full_root = Comparable(root);
    if (full_path == full_root) return true;
    return full_path.size() > full_root.size() && IsPathSeparator(full_path[full_root.size()]) &&
           full_path.starts_with(full_root);
  } catch (...) {
    return false;
  }
}

void ScanRun::StartRefreshTimer(std::function<void()> tick) {
  try {
    refresh_timer_ = std::make_unique<DispatcherCoalescer>(
        std::chrono::milliseconds(kRefreshIntervalMs), std::move(tick));
    refresh_timer_->Start();
  } catch (const std::logic_error&) {
    // No UI thread here: the views are refreshed only at the end of each scan.
    refresh_timer_.reset();
  }
}

ScanRun::ScanRun(ScanProgressViewModel& progress, ScanIssuesBannerViewModel& banner)
    : progress_(progress), banner_(banner) {}

ScanRun::~ScanRun() {
  LeaveSession();
  if (cancellation_) cancellation_->request_stop();
}

void ScanRun::LeaveSession() {
  if (!session_) return;
  session_->UnsubscribeProgressChanged(progress_subscription_);
  session_->UnsubscribeProgressChanged(banner_subscription_);
}

std::shared_ptr<std::stop_source> ScanRun::BeginCancellation() {
  cancellation_ = std::make_shared<std::stop_source>();
  return cancellation_;
}

std::shared_ptr<std::stop_source> ScanRun::TakeCancellation() {
  return std::exchange(cancellation_, nullptr);
}

bool ScanRun::EndCancellation(const std::shared_ptr<std::stop_source>& cancellation) {
  if (cancellation_ != cancellation) return false;
  cancellation_.reset();
  return true;
}

std::shared_ptr<ScanSession> ScanRun::StartSession(const std::string& path,
                                                   std::shared_ptr<const IFileSystem> file_system,
                                                   ScanOptions options) {
  LeaveSession();
  banner_.Reset();
  refresh_ticked_ = false;
  last_refresh_tick_ = 0;

  session_ = std::make_shared<ScanSession>(path, std::move(file_system), std::move(options),
                                           VolumeIdResolver::Resolve(path));
  progress_subscription_ = session_->SubscribeProgressChanged(
      OnApplicationThread(&progress_, &ScanProgressViewModel::NotifyProgress));
  banner_subscription_ = session_->SubscribeProgressChanged(
      OnApplicationThread(&banner_, &ScanIssuesBannerViewModel::NotifyProgress));
  return session_;
}

// The session is started from a pool thread: starting its threads maps their stacks while the
// first workers already fault pages in, and on the UI thread that wait froze the window.
QFuture<ScanSession::Outcome> ScanRun::Run(std::shared_ptr<ScanSession> session,
                                           std::stop_token token) {
  const ApplicationThreadPromise<ScanSession::Outcome> promise;
  QFuture<ScanSession::Outcome> done = promise.Future();
  StartOnThreadPool([session = std::move(session), token = std::move(token), promise] {
    try {
      session->RunAsync(
          token, [promise](ScanSession::Outcome outcome) { promise.Finish(std::move(outcome)); });
    } catch (...) {
      promise.Finish(ScanSession::Outcome{std::nullopt, std::current_exception()});
    }
  });
  return done;
}

bool ScanRun::WasCancelled(const ScanSession::Outcome& outcome) {
  return outcome.Result && outcome.Result->FinalState == ScanState::Cancelled;
}

void ScanRun::IdleAfterFailure(const std::shared_ptr<ScanSession>& started) {
  if (!started || started == session_) progress_.NotifyIdle();
}

bool ScanRun::TakeRefresh(bool force) {
  if (!refresh_pending_.load(std::memory_order_acquire)) return false;
  if (!force && cancellation_) {
    const int64_t now = MonotonicMilliseconds();
    if (refresh_ticked_ && now - last_refresh_tick_ < throttle_ms_) return false;
    refresh_ticked_ = true;
    last_refresh_tick_ = now;
  }
  // Cleared before the totals are read: a change landing meanwhile is shown now or next time.
  refresh_pending_.store(false, std::memory_order_seq_cst);
  return true;
}

void ScanRun::SetDriveStats(const std::optional<DriveStats>& figures) {
  progress_.SetExpectedTotalBytes(figures && figures->UsedBytes > 0
                                      ? std::optional<int64_t>(figures->UsedBytes)
                                      : std::nullopt);
  drive_free_bytes_ = figures ? std::optional<int64_t>(figures->FreeBytes) : std::nullopt;
  drive_total_bytes_ = figures ? std::optional<int64_t>(figures->TotalBytes) : std::nullopt;
  progress_.SetDriveFreeBytes(drive_free_bytes_);
  progress_.SetDriveTotalBytes(drive_total_bytes_);
}

std::optional<ScanRun::DriveStats> ScanRun::ReadDriveStats(const std::string& path) {
  // DriveSpace answers only for the root of a drive (on Linux: the mount point of the file
  // system that holds the folder) and never fails.
  const std::optional<DriveSpace> space = DriveSpace::TryReadForRoot(path);
  if (!space) return std::nullopt;
  return DriveStats{space->TotalBytes - space->AvailableBytes, space->AvailableBytes,
                    space->TotalBytes};
}

}  // namespace tamsek
