// Construction, the scan lifecycle (open, stop) and the throttled refresh of the views while the
// tree grows.
#include <QCoroFuture>
#include <utility>

#include "ViewModels/MainWindowViewModel.h"
#include "platform/RealFileSystem.h"

namespace tamsek {
MainWindowViewModel::MainWindowViewModel(
    FolderPickerFactory folder_picker_factory, std::optional<UserConfig> settings,
    std::shared_ptr<FileOpsService> file_ops, std::shared_ptr<IDialogService> dialogs,
    std::shared_ptr<IPlatformShell> shell, std::function<void()> request_shutdown,
    ThemeManager* theme_manager, std::optional<QString> settings_path)
    : settings_(std::move(settings), std::move(settings_path)),
      theme_manager_(theme_manager),
      file_ops_(std::move(file_ops)),
      dialogs_(std::move(dialogs)),
      commands_(*this, dialogs_ != nullptr),
      treemap_(std::make_unique<TreemapViewModel>(
          [this](DirectoryNode* node) { SetSelectionFromTreemap(node); })),
      progress_(std::make_unique<ScanProgressViewModel>()),
      banner_(std::make_unique<ScanIssuesBannerViewModel>(
          std::move(shell), [this] { return scan_root_path_; }, std::move(request_shutdown))),
      scan_(*progress_, *banner_),
      tree_([this](DirectoryNode& node) { OnRootUpdated(node); }),
      selection_(tree_, *treemap_),
      requests_(std::move(folder_picker_factory), dialogs_, mounts_, scan_,
                [this](std::string path, std::shared_ptr<ScanSession>* started) {
                  return ScanAsync(std::move(path), std::make_shared<RealFileSystem>(),
                                   std::nullopt, started);
                }),
      panes_(settings_),
      list_(settings_.Record()) {
  connect(&panes_, &ViewModelBase::PropertyChanged, this, &ViewModelBase::PropertyChanged);
  connect(&selection_, &Selection::NodeChanged, this, [this] {
    OnPropertyChanged(Property::kSelectedNode);
    commands_.Up.RaiseCanExecuteChanged();
  });
  connect(&selection_, &Selection::ItemChanged, this, [this] {
    OnPropertyChanged(Property::kSelectedItem);
    commands_.RaiseSelectionStates();
    OnPropertyChanged(Property::kSelectedItemIsFile);
  });
  connect(&selection_, &Selection::ListRootChosen, this, &MainWindowViewModel::SetListRoot);
  connect(&list_, &ListPane::RowsChanged, this, &MainWindowViewModel::RebuildListRowsView);
  connect(&list_, &ListPane::SortChanged, this,
          &MainWindowViewModel::OnListSortDescriptionsChanged);
  scan_.StartRefreshTimer([this] { TickRefresh(false); });
}

// Unlike ScanFromCommandAsync, this lets a failed scan reach the awaiting caller as an exception.
QCoro::Task<> MainWindowViewModel::OpenAsync(std::string path,
                                             std::shared_ptr<const IFileSystem> file_system,
                                             std::optional<DriveStats> drive_stats) {
  co_await ScanAsync(std::move(path), std::move(file_system), drive_stats, nullptr);
}

QCoro::Task<> MainWindowViewModel::ScanAsync(std::string path,
                                             std::shared_ptr<const IFileSystem> file_system,
                                             std::optional<DriveStats> drive_stats,
                                             std::shared_ptr<ScanSession>* started) {
  co_await StopAsync();
  std::optional<std::vector<std::string>> excluded =
      co_await mounts_.ExcludedUnderAsync(path, dialogs_.get());
  if (!excluded) co_return;

  scan_root_path_ = path;
  const std::shared_ptr<std::stop_source> cancellation = scan_.BeginCancellation();
  RaiseScanCommandStates();
  const std::shared_ptr<ScanSession> session =
      scan_.StartSession(path, std::move(file_system), BuildScanOptions(std::move(*excluded)));
  if (started != nullptr) *started = session;
  ShowNewTree(session->Root());
  scan_.SetDriveStats(drive_stats ? drive_stats : TryGetDriveStats(path));
  PushFreeSpaceToTreemap();

  const ScanSession::Outcome outcome = co_await ScanRun::Run(session, cancellation->get_token());
  FinishScan(session, cancellation, outcome);
  if (outcome.Error) std::rethrow_exception(outcome.Error);
}

void MainWindowViewModel::ShowNewTree(const std::shared_ptr<DirectoryNode>& root) {
  SetRootNode(root);
  SetRootNodeViewModel(std::make_shared<DirectoryNodeViewModel>(*root));
  selection_.ClearHistory();
  SetSelectedNode(RootNodeViewModel());
  progress_->NotifyIdle();
}

void MainWindowViewModel::FinishScan(const std::shared_ptr<ScanSession>& session,
                                     const std::shared_ptr<std::stop_source>& cancellation,
                                     const ScanSession::Outcome& outcome) {
  // A newer scan may have replaced this one meanwhile: then its progress and refresh state are
  // that scan's, and this one leaves them alone.
  if (scan_.Session() == session) {
    // The list's rows are snapshots: the final figures need a build of their own.
    RefreshWithListRebuild();
    progress_->NotifyCompleted(ScanRun::WasCancelled(outcome));
  }
  if (scan_.EndCancellation(cancellation)) RaiseScanCommandStates();
}

QCoro::Task<> MainWindowViewModel::StopAsync() {
  const std::shared_ptr<std::stop_source> source = scan_.TakeCancellation();
  RaiseScanCommandStates();
  if (source) source->request_stop();
  co_return;
}

void MainWindowViewModel::TickRefresh(bool force) {
  if (!scan_.TakeRefresh(force)) return;
  if (RootNodeViewModel()) RootNodeViewModel()->RefreshTreeBranch();
  if (SelectedNode()) SelectedNode()->Refresh();
  if (ListRoot() && ListRoot() != SelectedNode()) ListRoot()->Refresh();
  // Unless a new number of entries has just rebuilt it.
  if (list_rebuild_wanted_) RebuildListRowsView();
  treemap_->SetScanGeneration(treemap_->ScanGeneration() + 1);
}

void MainWindowViewModel::RefreshWithListRebuild() {
  scan_.MarkRefreshPending();
  list_rebuild_wanted_ = true;
  TickRefresh(true);
}

void MainWindowViewModel::RaiseScanCommandStates() { commands_.RaiseScanStates(); }

void MainWindowViewModel::PushFreeSpaceToTreemap() {
  treemap_->SetDriveTotalBytes(scan_.DriveTotalBytes());
  treemap_->SetFreeSpaceBytes(FreeSpaceVisible() ? scan_.DriveFreeBytes() : std::nullopt);
}

}  // namespace tamsek
