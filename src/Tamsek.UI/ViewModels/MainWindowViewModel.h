#pragma once

#include <QCoroTask>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "Commands/AsyncRelayCommand.h"
#include "Commands/RelayCommand.h"
#include "Configuration/UserConfig.h"
#include "Services/DispatcherCoalescer.h"
#include "Services/FileOpsService.h"
#include "Services/IDialogService.h"
#include "Services/IFolderPicker.h"
#include "Services/ISelectableItem.h"
#include "ViewModels/DirectoryNodeViewModel.h"
#include "ViewModels/DirectoryTreeModel.h"
#include "ViewModels/GridLength.h"
#include "ViewModels/ListRowsSortProxy.h"
#include "ViewModels/ScanIssuesBannerViewModel.h"
#include "ViewModels/ScanProgressViewModel.h"
#include "ViewModels/TreemapViewModel.h"
#include "ViewModels/ViewModelBase.h"
#include "model/DirectoryNode.h"
#include "platform/IMountEnumerator.h"
#include "platform/IPlatformShell.h"
#include "scanning/IFileSystem.h"
#include "scanning/ScanOptions.h"
#include "scanning/ScanSession.h"

namespace tamsek {

class ThemeManager;

// The main window's data context: the one place where a scan is started, watched, stopped and
// replaced; the selection, navigation history, list and pane layout that keep the three views of
// one scan tree in step; and the commands that act on the selection. It writes the settings file
// (every change at once) and owns the tree pane's item model.
//
// Everything runs on the UI thread, except OnRootUpdated (on scan workers: it only sets a flag)
// and the progress view models' NotifyProgress (on the scan's progress thread). The sources
// follow its three concerns: MainWindowViewModelScans.cpp (construction, scans, refresh),
// MainWindowViewModelNavigation.cpp (selection, history, list, panes, settings) and
// MainWindowViewModelItems.cpp (item commands, scan issues, settings dialog).
class MainWindowViewModel final : public ViewModelBase {
  Q_OBJECT

 public:
  // The names PropertyChanged carries.
  struct Property {
    static inline const QString kRootNode = QStringLiteral("RootNode");
    static inline const QString kRootNodeViewModel = QStringLiteral("RootNodeViewModel");
    static inline const QString kRootNodes = QStringLiteral("RootNodes");
    static inline const QString kSelectedNode = QStringLiteral("SelectedNode");
    static inline const QString kListRoot = QStringLiteral("ListRoot");
    static inline const QString kListRowsView = QStringLiteral("ListRowsView");
    static inline const QString kSelectedItem = QStringLiteral("SelectedItem");
    static inline const QString kSelectedItemIsFile = QStringLiteral("SelectedItemIsFile");
    static inline const QString kTreePaneVisible = QStringLiteral("TreePaneVisible");
    static inline const QString kMiddlePaneVisible = QStringLiteral("MiddlePaneVisible");
    static inline const QString kListPaneVisible = QStringLiteral("ListPaneVisible");
    static inline const QString kFreeSpaceVisible = QStringLiteral("FreeSpaceVisible");
    static inline const QString kTreeColumnWidth = QStringLiteral("TreeColumnWidth");
    static inline const QString kTreeSplitterVisible = QStringLiteral("TreeSplitterVisible");
    static inline const QString kTreeSplitterWidth = QStringLiteral("TreeSplitterWidth");
    static inline const QString kMiddleColumnWidth = QStringLiteral("MiddleColumnWidth");
    static inline const QString kListSplitterVisible = QStringLiteral("ListSplitterVisible");
    static inline const QString kListSplitterWidth = QStringLiteral("ListSplitterWidth");
    static inline const QString kListColumnWidth = QStringLiteral("ListColumnWidth");
    static inline const QString kListPaneColumn = QStringLiteral("ListPaneColumn");
  };

  static constexpr char16_t kTitle[] = u"Tamsek";
  static constexpr char kNoFolderPickerMessage[] =
      "Folder picker not configured. Construct MainWindowViewModel with a picker factory.";
  static constexpr char16_t kNoDisksTitle[] = u"No disks found";
  static constexpr char16_t kNoDisksMessage[] =
      u"Couldn't enumerate any mounted disks. Use 'Open' to pick a folder instead.";
  // The crash-log context of a scan started by Open, Open disk or Rescan that failed.
  static constexpr char kScanFailedContext[] = "MainWindowViewModel.Scan";
  static constexpr int32_t kRefreshIntervalMs = 33;

  // The figures of the scanned drive.
  struct DriveStats {
    int64_t UsedBytes = 0;
    int64_t FreeBytes = 0;
    int64_t TotalBytes = 0;
    friend bool operator==(const DriveStats&, const DriveStats&) = default;
  };

  using FolderPickerFactory = std::function<std::unique_ptr<IFolderPicker>()>;
  // Makes the platform's mount enumerator for each listing (MountEnumeratorFactory::Create by
  // default); it may throw, which counts as empty lists.
  using MountEnumeratorMaker = std::function<std::unique_ptr<IMountEnumerator>()>;

  // `settings` none loads the settings file at the default path; a record given without a
  // `settings_path` gives a view model that never writes the settings file. Every service may be
  // null. Starts the refresh timer when there is a UI thread to run it.
  MainWindowViewModel(FolderPickerFactory folder_picker_factory, std::optional<UserConfig> settings,
                      std::shared_ptr<FileOpsService> file_ops,
                      std::shared_ptr<IDialogService> dialogs,
                      std::shared_ptr<IPlatformShell> shell, std::function<void()> request_shutdown,
                      ThemeManager* theme_manager, std::optional<QString> settings_path);
  ~MainWindowViewModel() override;

  // --- Scans ---------------------------------------------------------------------------------

  QString Title() const { return QString::fromUtf16(kTitle); }
  ScanProgressViewModel& Progress() { return *progress_; }
  ScanIssuesBannerViewModel& Banner() { return *banner_; }
  TreemapViewModel& Treemap() { return *treemap_; }

  // The folder of the current or last scan, in the file system's bytes; never cleared.
  const std::optional<std::string>& ScanRootPath() const { return scan_root_path_; }
  const std::shared_ptr<ScanSession>& CurrentSession() const { return current_session_; }
  // A scan started here runs and has not been stopped.
  bool IsScanRunning() const { return scan_cancellation_ != nullptr; }
  const UserConfig& Settings() const { return settings_; }
  bool SaveEnabled() const { return save_enabled_; }
  // The 33 ms refresh tick; null when there was no UI thread to run it.
  DispatcherCoalescer* RefreshTimer() const { return refresh_timer_.get(); }
  std::optional<int64_t> DriveFreeBytes() const { return drive_free_bytes_; }
  std::optional<int64_t> DriveTotalBytes() const { return drive_total_bytes_; }
  int32_t RefreshThrottleMs() const { return refresh_throttle_ms_; }
  void SetRefreshThrottleMs(int32_t milliseconds) { refresh_throttle_ms_ = milliseconds; }
  bool RefreshPending() const { return refresh_pending_.load(std::memory_order_acquire); }

  RelayCommand<>& ToggleTreePaneCommand() { return *toggle_tree_pane_command_; }
  RelayCommand<>& ToggleMiddlePaneCommand() { return *toggle_middle_pane_command_; }
  RelayCommand<>& ToggleListPaneCommand() { return *toggle_list_pane_command_; }
  AsyncRelayCommand& OpenCommand() { return *open_command_; }
  AsyncRelayCommand& OpenDiskCommand() { return *open_disk_command_; }
  AsyncRelayCommand& StopCommand() { return *stop_command_; }
  AsyncRelayCommand& RescanCommand() { return *rescan_command_; }
  RelayCommand<>& UpCommand() { return *up_command_; }
  AsyncRelayCommand& DeleteCommand() { return *delete_command_; }
  AsyncRelayCommand& OpenFileCommand() { return *open_file_command_; }
  AsyncRelayCommand& OpenFolderCommand() { return *open_folder_command_; }
  AsyncRelayCommand& PropertiesCommand() { return *properties_command_; }
  AsyncRelayCommand& CopyPathCommand() { return *copy_path_command_; }
  AsyncRelayCommand& ShowScanIssuesCommand() { return *show_scan_issues_command_; }
  AsyncRelayCommand& OpenSettingsCommand() { return *open_settings_command_; }

  // Stops a running scan, lists the mounts below `path` (asking which to include when there
  // are any), then scans `path` over `file_system` and ends when the scan has ended (or at
  // once, when the mount selection was cancelled). `drive_stats` none reads the drive's figures
  // when `path` is the root of its drive. A failure of the scan is passed on after the view
  // model has finished the scan's bookkeeping.
  QCoro::Task<> OpenAsync(std::string path, std::shared_ptr<const IFileSystem> file_system,
                          std::optional<DriveStats> drive_stats);
  // Cancels the running scan, if any; complete when it returns.
  QCoro::Task<> StopAsync();
  // The refresh step: of the timer (`force` false; throttled during a scan) and of a scan's end.
  void TickRefresh(bool force);
  void RaiseScanCommandStates();
  ScanOptions BuildScanOptions(std::vector<std::string> excluded_mount_paths) const;
  void PushFreeSpaceToTreemap();
  // The figures of the drive when `path` is its root, otherwise none; never fails.
  static std::optional<DriveStats> TryGetDriveStats(const std::string& path);

  QCoro::Task<> OpenViaPickerAsync();
  QCoro::Task<> OpenDiskAsync();
  QCoro::Task<> RescanAsync();
  void Up();
  // The current root's Updated handler; runs on scan workers and only marks a refresh pending.
  void OnRootUpdated(DirectoryNode& node);

  // For tests and benchmarks: how mounts are listed.
  void SetMountEnumeratorMaker(MountEnumeratorMaker maker) {
    mount_enumerator_maker_ = std::move(maker);
  }

  // --- Selection, navigation, list and panes --------------------------------------------------

  DirectoryNode* RootNode() const { return root_node_.get(); }
  void SetRootNode(std::shared_ptr<DirectoryNode> node);
  const std::shared_ptr<DirectoryNodeViewModel>& RootNodeViewModel() const {
    return root_node_view_model_;
  }
  void SetRootNodeViewModel(std::shared_ptr<DirectoryNodeViewModel> wrapper);
  // The tree's top items: empty, or the root's wrapper; a new list on every call.
  DirectoryNodeViewModelList RootNodes() const;
  // The tree pane's item model over RootNodes.
  DirectoryTreeModel& TreeModel() { return *tree_model_; }

  const std::shared_ptr<DirectoryNodeViewModel>& SelectedNode() const { return selected_node_; }
  void SetSelectedNode(std::shared_ptr<DirectoryNodeViewModel> wrapper);
  const std::shared_ptr<DirectoryNodeViewModel>& ListRoot() const { return list_root_; }
  void SetListRoot(std::shared_ptr<DirectoryNodeViewModel> wrapper);
  // The list pane's model: the rows of ListRoot behind their sort; null without ListRoot. A new
  // view after every rebuild ("ListRowsView" is notified); the previous one is destroyed right
  // after that notification.
  ListRowsSortProxy* ListRowsView() const { return list_rows_view_.get(); }
  // A tree wrapper or a list row (a row handed out by ListRowsView); what the item commands act
  // on.
  const std::shared_ptr<const ISelectableItem>& SelectedItem() const { return selected_item_; }
  void SetSelectedItem(std::shared_ptr<const ISelectableItem> item);
  bool SelectedItemIsFile() const;

  const std::vector<std::shared_ptr<DirectoryNodeViewModel>>& History() const { return history_; }
  int32_t HistoryIndex() const { return history_index_; }
  void NavigateBack();
  void NavigateForward();

  // The wrapper of `node` in the current tree, found by node identity from the root down
  // (making wrappers along the path; with `expand` also expanding every ancestor); none for a
  // node of another tree or of a removed subtree.
  std::shared_ptr<DirectoryNodeViewModel> FindWrapperByPath(DirectoryNode* node, bool expand);
  // The treemap's drill action.
  void SetSelectionFromTreemap(DirectoryNode* node);

  bool TreePaneVisible() const { return tree_pane_visible_; }
  void SetTreePaneVisible(bool visible);
  bool MiddlePaneVisible() const { return middle_pane_visible_; }
  void SetMiddlePaneVisible(bool visible);
  bool ListPaneVisible() const { return list_pane_visible_; }
  void SetListPaneVisible(bool visible);
  bool FreeSpaceVisible() const { return free_space_visible_; }
  void SetFreeSpaceVisible(bool visible);
  double TreePaneWidth() const { return tree_pane_width_; }
  double ListPaneWidth() const { return list_pane_width_; }

  bool TreeIsOnlyPane() const;
  GridLength TreeColumnWidth() const;
  bool TreeSplitterVisible() const;
  GridLength TreeSplitterWidth() const;
  GridLength MiddleColumnWidth() const;
  bool ListSplitterVisible() const;
  GridLength ListSplitterWidth() const;
  GridLength ListColumnWidth() const;
  int32_t ListPaneColumn() const;

  // The pixel width of the tree or list column as the window laid it out.
  void NotifyTreePaneWidthChanged(double width);
  void NotifyListPaneWidthChanged(double width);

  void PersistConfig();
  void SaveConfig();
  void RebuildListRowsView();
  void OnListSortDescriptionsChanged();
  void PushHistory(std::shared_ptr<DirectoryNodeViewModel> wrapper);
  void SyncListDirectorySelection(const std::shared_ptr<const ISelectableItem>& item);
  void RaisePaneLayoutChanged();

  // --- Item commands and settings --------------------------------------------------------------

  QCoro::Task<> DeleteAsync();
  QCoro::Task<> OpenFileAsync();
  QCoro::Task<> OpenFolderAsync();
  QCoro::Task<> ShowPropertiesAsync();
  QCoro::Task<> CopyPathAsync();
  QCoro::Task<> ShowScanIssuesAsync();
  QCoro::Task<> OpenSettingsAsync();
  // Whether `path` is `root` or lies below it, by the platform's rule for letter case.
  static bool IsInsideScanRoot(const std::string& path, const std::string& root);

 private:
  struct MountLists {
    std::vector<MountInfo> Under;
    std::vector<std::string> AutoExcluded;
  };

  // OpenAsync; `started` receives the session it started, if it got that far.
  QCoro::Task<> ScanAsync(std::string path, std::shared_ptr<const IFileSystem> file_system,
                          std::optional<DriveStats> drive_stats,
                          std::shared_ptr<ScanSession>* started);
  // A scan of Open, Open disk or Rescan: a failure goes to the crash log and the status back to
  // idle (unless a newer scan has taken over meanwhile).
  QCoro::Task<> ScanFromCommandAsync(std::string path);
  static MountLists ListMounts(const MountEnumeratorMaker& maker, const std::string& path,
                               bool with_mounts);
  static std::vector<MountInfo> ListAllMounts(const MountEnumeratorMaker& maker);
  void SetListRowsView(std::shared_ptr<ListRowsSortProxy> view);
  // A forced refresh that also builds the list view once more (when a scan has ended and after a
  // delete), so that its rows show the current figures.
  void RefreshWithListRebuild();
  void SetPaneFlag(bool& field, bool visible, const QString& name);
  void OnListRootPropertyChanged(const QString& property_name);
  void Navigate(int32_t step);
  // Whether the node is part of the current scan tree: none of its ancestors (nor itself) was
  // deleted.
  bool IsInCurrentTree(const DirectoryNode& node) const;
  // The row of the new view that shows the same item as `row` of an earlier build of the same
  // directory: the same subdirectory node, or the file of the same name; null when it is gone.
  std::shared_ptr<const ListRowViewModel> RowShowingSameItem(const ListRowViewModel& row) const;
  bool CanDelete() const;
  bool CanOpenFile() const;

  UserConfig settings_;
  std::optional<QString> settings_path_;
  ThemeManager* theme_manager_;
  std::shared_ptr<DirectoryNode> root_node_;
  std::shared_ptr<DirectoryNodeViewModel> root_node_view_model_;
  std::shared_ptr<DirectoryNodeViewModel> selected_node_;
  std::shared_ptr<DirectoryNodeViewModel> list_root_;
  std::shared_ptr<ListRowsSortProxy> list_rows_view_;
  std::shared_ptr<const ISelectableItem> selected_item_;
  std::optional<std::string> scan_root_path_;
  std::shared_ptr<ScanSession> current_session_;
  std::shared_ptr<std::stop_source> scan_cancellation_;
  FolderPickerFactory folder_picker_factory_;
  std::shared_ptr<FileOpsService> file_ops_;
  std::shared_ptr<IDialogService> dialogs_;
  std::unique_ptr<DispatcherCoalescer> refresh_timer_;
  std::unique_ptr<TreemapViewModel> treemap_;
  std::vector<std::shared_ptr<DirectoryNodeViewModel>> history_;
  std::unique_ptr<ScanProgressViewModel> progress_;
  std::unique_ptr<ScanIssuesBannerViewModel> banner_;
  std::unique_ptr<RelayCommand<>> toggle_tree_pane_command_;
  std::unique_ptr<RelayCommand<>> toggle_middle_pane_command_;
  std::unique_ptr<RelayCommand<>> toggle_list_pane_command_;
  std::unique_ptr<AsyncRelayCommand> open_command_;
  std::unique_ptr<AsyncRelayCommand> open_disk_command_;
  std::unique_ptr<AsyncRelayCommand> stop_command_;
  std::unique_ptr<AsyncRelayCommand> rescan_command_;
  std::unique_ptr<RelayCommand<>> up_command_;
  std::unique_ptr<AsyncRelayCommand> delete_command_;
  std::unique_ptr<AsyncRelayCommand> open_file_command_;
  std::unique_ptr<AsyncRelayCommand> open_folder_command_;
  std::unique_ptr<AsyncRelayCommand> properties_command_;
  std::unique_ptr<AsyncRelayCommand> copy_path_command_;
  std::unique_ptr<AsyncRelayCommand> show_scan_issues_command_;
  std::unique_ptr<AsyncRelayCommand> open_settings_command_;
  double tree_pane_width_ = UserConfig::kDefaultTreePaneWidth;
  double list_pane_width_ = UserConfig::kDefaultListPaneWidth;
  int32_t history_index_ = -1;
  int32_t refresh_throttle_ms_ = 250;
  bool save_enabled_ = true;
  bool tree_pane_visible_ = true;
  bool middle_pane_visible_ = true;
  bool list_pane_visible_ = true;
  bool free_space_visible_ = true;
  bool navigating_ = false;
  bool syncing_selection_ = false;
  std::atomic<bool> refresh_pending_{false};
  std::optional<int64_t> drive_free_bytes_;
  std::optional<int64_t> drive_total_bytes_;
  bool refresh_ticked_ = false;
  bool list_rebuild_wanted_ = false;
  int64_t last_refresh_tick_ = 0;

  MountEnumeratorMaker mount_enumerator_maker_;
  std::unique_ptr<DirectoryTreeModel> tree_model_;
  DirectoryNode::SubscriptionId root_subscription_ = 0;
  ScanSession::SubscriptionId progress_subscription_ = 0;
  ScanSession::SubscriptionId banner_subscription_ = 0;
  QMetaObject::Connection list_root_connection_;
  QMetaObject::Connection list_sort_connection_;
};

}  // namespace tamsek
