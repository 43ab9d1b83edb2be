// Construction, the scan lifecycle (open, stop, rescan, open disk, up) and the throttled refresh
// of the views while the tree grows.
#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <chrono>
#include <stdexcept>
#include <utility>

#include "Diagnostics/CrashLogger.h"
#include "ViewModels/MainWindowViewModel.h"
#include "platform/DriveSpace.h"
#include "platform/MountEnumeratorFactory.h"
#include "platform/RealFileSystem.h"
#include "platform/VolumeIdResolver.h"

namespace tamsek {
namespace {

int64_t MonotonicMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The scan as something to await on the UI thread: the session completes on a background
// thread, and the future's watcher brings the outcome back to the awaiting thread. The session
// is started from a pool thread too: starting its threads maps their stacks while the first
// workers already fault pages in, and on the UI thread that wait froze the window.
QFuture<ScanSession::Outcome> RunSession(std::shared_ptr<ScanSession> session,
                                         std::stop_token token) {
  auto promise = std::make_shared<QPromise<ScanSession::Outcome>>();
  QFuture<ScanSession::Outcome> done = promise->future();
  promise->start();
  const auto finish = [promise](ScanSession::Outcome outcome) {
    promise->addResult(std::move(outcome));
    promise->finish();
  };
  QThreadPool::globalInstance()->start(
      [session = std::move(session), token = std::move(token), finish] {
        try {
          session->RunAsync(token, finish);
        } catch (...) {
          finish({std::nullopt, std::current_exception()});
        }
      });
  return done;
}

std::unique_ptr<IFolderPicker> MissingFolderPicker() {
  throw std::logic_error(MainWindowViewModel::kNoFolderPickerMessage);
}

}  // namespace

MainWindowViewModel::MainWindowViewModel(
    FolderPickerFactory folder_picker_factory, std::optional<UserConfig> settings,
    std::shared_ptr<FileOpsService> file_ops, std::shared_ptr<IDialogService> dialogs,
    std::shared_ptr<IPlatformShell> shell, std::function<void()> request_shutdown,
    ThemeManager* theme_manager, std::optional<QString> settings_path)
    : theme_manager_(theme_manager),
      mount_enumerator_maker_(&MountEnumeratorFactory::Create),
      tree_model_(std::make_unique<DirectoryTreeModel>()) {
  folder_picker_factory_ =
      folder_picker_factory ? std::move(folder_picker_factory) : &MissingFolderPicker;
  file_ops_ = std::move(file_ops);
  dialogs_ = std::move(dialogs);
  progress_ = std::make_unique<ScanProgressViewModel>();
  banner_ = std::make_unique<ScanIssuesBannerViewModel>(
      std::move(shell), [this] { return scan_root_path_; }, std::move(request_shutdown));
  show_scan_issues_command_ =
      std::make_unique<AsyncRelayCommand>([this] { return ShowScanIssuesAsync(); });
  treemap_ = std::make_unique<TreemapViewModel>(
      [this](DirectoryNode* node) { SetSelectionFromTreemap(node); });

  toggle_tree_pane_command_ =
      std::make_unique<RelayCommand<>>([this] { SetTreePaneVisible(!tree_pane_visible_); });
  toggle_middle_pane_command_ =
      std::make_unique<RelayCommand<>>([this] { SetMiddlePaneVisible(!middle_pane_visible_); });
  toggle_list_pane_command_ =
      std::make_unique<RelayCommand<>>([this] { SetListPaneVisible(!list_pane_visible_); });
  open_command_ = std::make_unique<AsyncRelayCommand>([this] { return OpenViaPickerAsync(); });
  open_disk_command_ = std::make_unique<AsyncRelayCommand>([this] { return OpenDiskAsync(); },
                                                           [this] { return dialogs_ != nullptr; });
  stop_command_ = std::make_unique<AsyncRelayCommand>(
      [this] { return StopAsync(); }, [this] { return scan_cancellation_ != nullptr; });
  rescan_command_ = std::make_unique<AsyncRelayCommand>(
      [this] { return RescanAsync(); }, [this] { return scan_root_path_.has_value(); });
  up_command_ = std::make_unique<RelayCommand<>>(
      [this] { Up(); },
      [this] { return selected_node_ && selected_node_->Node().Parent() != nullptr; });
  delete_command_ = std::make_unique<AsyncRelayCommand>([this] { return DeleteAsync(); },
                                                        [this] { return CanDelete(); });
  open_file_command_ = std::make_unique<AsyncRelayCommand>([this] { return OpenFileAsync(); },
                                                           [this] { return CanOpenFile(); });
  const auto has_selection = [this] { return selected_item_ != nullptr; };
  open_folder_command_ =
      std::make_unique<AsyncRelayCommand>([this] { return OpenFolderAsync(); }, has_selection);
  properties_command_ =
      std::make_unique<AsyncRelayCommand>([this] { return ShowPropertiesAsync(); }, has_selection);
  copy_path_command_ =
      std::make_unique<AsyncRelayCommand>([this] { return CopyPathAsync(); }, has_selection);
  open_settings_command_ = std::make_unique<AsyncRelayCommand>(
      [this] { return OpenSettingsAsync(); }, [this] { return dialogs_ != nullptr; });

  save_enabled_ = settings_path.has_value() || !settings.has_value();
  settings_ = settings ? std::move(*settings) : UserConfig::Load(UserConfig::DefaultConfigPath());
  settings_path_ = std::move(settings_path);
  tree_pane_visible_ = settings_.TreePaneVisible;
  middle_pane_visible_ = settings_.MiddlePaneVisible;
  list_pane_visible_ = settings_.ListPaneVisible;
  free_space_visible_ = settings_.FreeSpaceVisible;
  tree_pane_width_ = settings_.TreePaneWidth;
  list_pane_width_ = settings_.ListPaneWidth;

  try {
    refresh_timer_ = std::make_unique<DispatcherCoalescer>(
        std::chrono::milliseconds(kRefreshIntervalMs), [this] { TickRefresh(false); });
    refresh_timer_->Start();
  } catch (const std::logic_error&) {
    // No UI thread here: the views are refreshed only at the end of each scan.
    refresh_timer_.reset();
  }
}

MainWindowViewModel::~MainWindowViewModel() {
  // A scan still running must no longer reach this view model.
  if (current_session_) {
    current_session_->UnsubscribeProgressChanged(progress_subscription_);
    current_session_->UnsubscribeProgressChanged(banner_subscription_);
  }
  if (scan_cancellation_) scan_cancellation_->request_stop();
  if (root_node_) root_node_->UnsubscribeUpdated(root_subscription_);
  QObject::disconnect(list_root_connection_);
  QObject::disconnect(list_sort_connection_);
}

QCoro::Task<> MainWindowViewModel::OpenAsync(std::string path,
                                             std::shared_ptr<const IFileSystem> file_system,
                                             std::optional<DriveStats> drive_stats) {
  co_await ScanAsync(std::move(path), std::move(file_system), drive_stats, nullptr);
}

MainWindowViewModel::MountLists MainWindowViewModel::ListMounts(const MountEnumeratorMaker& maker,
                                                                const std::string& path,
                                                                bool with_mounts) {
  try {
    const std::unique_ptr<IMountEnumerator> enumerator = maker();
    MountLists lists;
    if (with_mounts) lists.Under = enumerator->EnumerateUnder(path);
    lists.AutoExcluded = enumerator->EnumerateAutoExcludedUnder(path);
    return lists;
  } catch (...) {
    return {};
  }
}

std::vector<MountInfo> MainWindowViewModel::ListAllMounts(const MountEnumeratorMaker& maker) {
  try {
    return maker()->EnumerateAll();
  } catch (...) {
    return {};
  }
}

QCoro::Task<> MainWindowViewModel::ScanAsync(std::string path,
                                             std::shared_ptr<const IFileSystem> file_system,
                                             std::optional<DriveStats> drive_stats,
                                             std::shared_ptr<ScanSession>* started) {
  co_await StopAsync();

  MountLists mounts = co_await QtConcurrent::run(
      &MainWindowViewModel::ListMounts, mount_enumerator_maker_, path, dialogs_ != nullptr);
  std::vector<std::string> excluded = std::move(mounts.AutoExcluded);
  if (dialogs_ && !mounts.Under.empty()) {
    std::optional<std::vector<std::string>> left_out =
        co_await dialogs_->SelectMountsAsync(std::move(mounts.Under));
    if (!left_out) co_return;
    excluded.insert(excluded.end(), left_out->begin(), left_out->end());
  }

  scan_root_path_ = path;
  auto cancellation = std::make_shared<std::stop_source>();
  scan_cancellation_ = cancellation;
  RaiseScanCommandStates();

  if (current_session_) {
    current_session_->UnsubscribeProgressChanged(progress_subscription_);
    current_session_->UnsubscribeProgressChanged(banner_subscription_);
  }
  banner_->Reset();
  refresh_ticked_ = false;
  last_refresh_tick_ = 0;

  auto session = std::make_shared<ScanSession>(path, std::move(file_system),
                                               BuildScanOptions(std::move(excluded)),
                                               VolumeIdResolver::Resolve(path));
  current_session_ = session;
  if (started != nullptr) *started = session;
  ScanProgressViewModel* progress = progress_.get();
  ScanIssuesBannerViewModel* banner = banner_.get();
  progress_subscription_ = session->SubscribeProgressChanged(
      [progress](const ScanProgress& record) { progress->NotifyProgress(record); });
  banner_subscription_ = session->SubscribeProgressChanged(
      [banner](const ScanProgress& record) { banner->NotifyProgress(record); });

  SetRootNode(session->Root());
  SetRootNodeViewModel(std::make_shared<DirectoryNodeViewModel>(*session->Root()));
  history_.clear();
  history_index_ = -1;
  SetSelectedNode(root_node_view_model_);
  progress_->NotifyIdle();

  const std::optional<DriveStats> figures = drive_stats ? drive_stats : TryGetDriveStats(path);
  progress_->SetExpectedTotalBytes(figures && figures->UsedBytes > 0
                                       ? std::optional<int64_t>(figures->UsedBytes)
                                       : std::nullopt);
  const std::optional<int64_t> free_bytes =
      figures ? std::optional<int64_t>(figures->FreeBytes) : std::nullopt;
  const std::optional<int64_t> total_bytes =
      figures ? std::optional<int64_t>(figures->TotalBytes) : std::nullopt;
  progress_->SetDriveFreeBytes(free_bytes);
  progress_->SetDriveTotalBytes(total_bytes);
  drive_free_bytes_ = free_bytes;
  drive_total_bytes_ = total_bytes;
  PushFreeSpaceToTreemap();

  const ScanSession::Outcome outcome = co_await RunSession(session, cancellation->get_token());

  // A newer scan may have replaced this one meanwhile: then its progress and refresh state are
  // that scan's, and this one leaves them alone.
  if (current_session_ == session) {
    // The list's rows are snapshots: the final figures need a build of their own.
    RefreshWithListRebuild();
    progress_->NotifyCompleted(outcome.Result &&
                               outcome.Result->FinalState == ScanState::Cancelled);
  }
  if (scan_cancellation_ == cancellation) {
    scan_cancellation_.reset();
    RaiseScanCommandStates();
  }
  if (outcome.Error) std::rethrow_exception(outcome.Error);
}

QCoro::Task<> MainWindowViewModel::StopAsync() {
  const std::shared_ptr<std::stop_source> source = std::exchange(scan_cancellation_, nullptr);
  RaiseScanCommandStates();
  if (source) source->request_stop();
  co_return;
}

void MainWindowViewModel::TickRefresh(bool force) {
  if (!refresh_pending_.load(std::memory_order_acquire)) return;
  if (!force && scan_cancellation_) {
    const int64_t now = MonotonicMilliseconds();
    if (refresh_ticked_ && now - last_refresh_tick_ < refresh_throttle_ms_) return;
    refresh_ticked_ = true;
    last_refresh_tick_ = now;
  }
  // Cleared before the totals are read: a change landing meanwhile is shown now or next time.
  refresh_pending_.store(false, std::memory_order_seq_cst);
  if (root_node_view_model_) root_node_view_model_->RefreshTreeBranch();
  if (selected_node_) selected_node_->Refresh();
  if (list_root_ && list_root_ != selected_node_) list_root_->Refresh();
  // Unless a new number of entries has just rebuilt it.
  if (list_rebuild_wanted_) RebuildListRowsView();
  treemap_->SetScanGeneration(treemap_->ScanGeneration() + 1);
}

void MainWindowViewModel::RefreshWithListRebuild() {
  refresh_pending_.store(true, std::memory_order_release);
  list_rebuild_wanted_ = true;
  TickRefresh(true);
}

void MainWindowViewModel::RaiseScanCommandStates() {
  stop_command_->RaiseCanExecuteChanged();
  rescan_command_->RaiseCanExecuteChanged();
}

ScanOptions MainWindowViewModel::BuildScanOptions(
    std::vector<std::string> excluded_mount_paths) const {
  ScanOptions options;
  options.ExcludedMountPaths =
      std::make_shared<const std::vector<std::string>>(std::move(excluded_mount_paths));
  options.FollowSymlinks = settings_.FollowSymlinks;
  options.CrossFilesystemBoundaries = settings_.CrossFilesystemBoundaries;
  if (settings_.WorkerCountOverride && *settings_.WorkerCountOverride > 0) {
    options.WorkerCount = *settings_.WorkerCountOverride;
  }
  return options;
}

void MainWindowViewModel::PushFreeSpaceToTreemap() {
  treemap_->SetDriveTotalBytes(drive_total_bytes_);
  treemap_->SetFreeSpaceBytes(free_space_visible_ ? drive_free_bytes_ : std::nullopt);
}

std::optional<MainWindowViewModel::DriveStats> MainWindowViewModel::TryGetDriveStats(
    const std::string& path) {
  // DriveSpace answers only for the root of a drive (on Linux: the mount point of the file
  // system that holds the folder) and never fails.
  const std::optional<DriveSpace> space = DriveSpace::TryReadForRoot(path);
  if (!space) return std::nullopt;
  return DriveStats{space->TotalBytes - space->AvailableBytes, space->AvailableBytes,
                    space->TotalBytes};
}

QCoro::Task<> MainWindowViewModel::ScanFromCommandAsync(std::string path) {
  std::shared_ptr<ScanSession> started;
  std::exception_ptr failure;
  try {
    co_await ScanAsync(std::move(path), std::make_shared<RealFileSystem>(), std::nullopt, &started);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return;
  CrashLogger::LogFatal(kScanFailedContext, failure);
  // A newer scan that took over meanwhile keeps its status.
  if (!started || started == current_session_) progress_->NotifyIdle();
}

QCoro::Task<> MainWindowViewModel::OpenViaPickerAsync() {
  const std::unique_ptr<IFolderPicker> picker = folder_picker_factory_();
  const std::optional<std::string> folder = co_await picker->PickAsync();
  if (!folder) co_return;
  co_await ScanFromCommandAsync(*folder);
}

QCoro::Task<> MainWindowViewModel::OpenDiskAsync() {
  if (!dialogs_) co_return;
  std::vector<MountInfo> mounts =
      co_await QtConcurrent::run(&MainWindowViewModel::ListAllMounts, mount_enumerator_maker_);
  if (mounts.empty()) {
    co_await dialogs_->ShowErrorAsync(QString::fromUtf16(kNoDisksTitle),
                                      QString::fromUtf16(kNoDisksMessage));
    co_return;
  }
  const std::optional<std::string> chosen = co_await dialogs_->PickDiskAsync(std::move(mounts));
  if (!chosen) co_return;
  co_await ScanFromCommandAsync(*chosen);
}

QCoro::Task<> MainWindowViewModel::RescanAsync() {
  if (!scan_root_path_) co_return;
  co_await ScanFromCommandAsync(*scan_root_path_);
}

void MainWindowViewModel::Up() {
  if (!selected_node_) return;
  DirectoryNode* parent = selected_node_->Node().Parent();
  if (parent == nullptr) return;
  if (auto wrapper = FindWrapperByPath(parent, true)) SetSelectedNode(std::move(wrapper));
}

void MainWindowViewModel::OnRootUpdated(DirectoryNode& /*node*/) {
  refresh_pending_.store(true, std::memory_order_release);
}

}  // namespace tamsek
