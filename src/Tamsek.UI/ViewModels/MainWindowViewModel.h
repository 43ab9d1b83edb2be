#pragma once

#include <QCoroTask>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "Configuration/UserConfig.h"
#include "Services/DispatcherCoalescer.h"
#include "Services/FileOpsService.h"
#include "Services/IDialogService.h"
#include "Services/ISelectableItem.h"
#include "ViewModels/DirectoryNodeViewModel.h"
#include "ViewModels/DirectoryTreeModel.h"
#include "ViewModels/GridLength.h"
#include "ViewModels/ListPane.h"
#include "ViewModels/ListRowsSortProxy.h"
#include "ViewModels/MainWindowCommands.h"
#include "ViewModels/NavigationHistory.h"
#include "ViewModels/PaneLayout.h"
#include "ViewModels/ScanIssuesBannerViewModel.h"
#include "ViewModels/ScanMounts.h"
#include "ViewModels/ScanProgressViewModel.h"
#include "ViewModels/ScanRequests.h"
#include "ViewModels/ScanRun.h"
#include "ViewModels/ScanTree.h"
#include "ViewModels/Selection.h"
#include "ViewModels/SettingsStore.h"
#include "ViewModels/TreemapViewModel.h"
#include "ViewModels/ViewModelBase.h"
#include "model/DirectoryNode.h"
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
// MainWindowViewModelNavigation.cpp (the tree's root and the list view) and
// MainWindowViewModelItems.cpp (item commands, scan issues, settings dialog). What keeps state
// of its own sits in the classes it owns: ScanRun (the running scan), ScanMounts (the mounts a
// scan leaves out), ScanRequests (what Open, Open disk and Rescan scan), ScanTree (the scan's
// root and the tree pane's model), Selection (the shared selection with its NavigationHistory),
// PaneLayout (the panes and their columns), ListPane (the list's view and its sort),
// SettingsStore (the settings record and its file) and MainWindowCommands (the commands and
// their enable rules); most members here pass on to one of them.
class MainWindowViewModel final : public ViewModelBase {
  Q_OBJECT

 public:
  // The names PropertyChanged carries, those of the pane layout among them.
  struct Property : PaneLayout::Property {
    static inline const QString kRootNode = QStringLiteral("RootNode");
    static inline const QString kRootNodeViewModel = QStringLiteral("RootNodeViewModel");
    static inline const QString kRootNodes = QStringLiteral("RootNodes");
    static inline const QString kSelectedNode = QStringLiteral("SelectedNode");
    static inline const QString kListRoot = QStringLiteral("ListRoot");
    static inline const QString kListRowsView = QStringLiteral("ListRowsView");
    static inline const QString kSelectedItem = QStringLiteral("SelectedItem");
    static inline const QString kSelectedItemIsFile = QStringLiteral("SelectedItemIsFile");
  };

  static constexpr char16_t kTitle[] = u"Tamsek";
  static constexpr int32_t kRefreshIntervalMs = ScanRun::kRefreshIntervalMs;

  using DriveStats = ScanRun::DriveStats;
  using FolderPickerFactory = ScanRequests::FolderPickerFactory;
  // Makes the platform's mount enumerator for each listing (MountEnumeratorFactory::Create by
  // default); it may throw, which counts as empty lists.
  using MountEnumeratorMaker = ScanMounts::EnumeratorMaker;

  // `settings` none loads the settings file at the default path; a record given without a
  // `settings_path` gives a view model that never writes the settings file. Every service may be
  // null. Starts the refresh timer when there is a UI thread to run it.
  MainWindowViewModel(FolderPickerFactory folder_picker_factory, std::optional<UserConfig> settings,
                      std::shared_ptr<FileOpsService> file_ops,
                      std::shared_ptr<IDialogService> dialogs,
                      std::shared_ptr<IPlatformShell> shell, std::function<void()> request_shutdown,
                      ThemeManager* theme_manager, std::optional<QString> settings_path);

  // --- Scans ---------------------------------------------------------------------------------

  QString Title() const { return QString::fromUtf16(kTitle); }
  ScanProgressViewModel& Progress() { return *progress_; }
  ScanIssuesBannerViewModel& Banner() { return *banner_; }
  TreemapViewModel& Treemap() { return *treemap_; }

  // The folder of the current or last scan, in the file system's bytes; never cleared.
  const std::optional<std::string>& ScanRootPath() const { return scan_root_path_; }
  const std::shared_ptr<ScanSession>& CurrentSession() const { return scan_.Session(); }
  // A scan started here runs and has not been stopped.
  bool IsScanRunning() const { return scan_.IsRunning(); }
  const UserConfig& Settings() const { return settings_.Record(); }
  bool SaveEnabled() const { return settings_.SaveEnabled(); }
  // The 33 ms refresh tick; null when there was no UI thread to run it.
  DispatcherCoalescer* RefreshTimer() const { return scan_.RefreshTimer(); }
  std::optional<int64_t> DriveFreeBytes() const { return scan_.DriveFreeBytes(); }
  std::optional<int64_t> DriveTotalBytes() const { return scan_.DriveTotalBytes(); }
  int32_t RefreshThrottleMs() const { return scan_.ThrottleMs(); }
  void SetRefreshThrottleMs(int32_t milliseconds) { scan_.SetThrottleMs(milliseconds); }
  bool RefreshPending() const { return scan_.RefreshPending(); }

  RelayCommand<>& ToggleTreePaneCommand() { return commands_.ToggleTreePane; }
  RelayCommand<>& ToggleMiddlePaneCommand() { return commands_.ToggleMiddlePane; }
  RelayCommand<>& ToggleListPaneCommand() { return commands_.ToggleListPane; }
  AsyncRelayCommand& OpenCommand() { return commands_.Open; }
  AsyncRelayCommand& OpenDiskCommand() { return commands_.OpenDisk; }
  AsyncRelayCommand& StopCommand() { return commands_.Stop; }
  AsyncRelayCommand& RescanCommand() { return commands_.Rescan; }
  RelayCommand<>& UpCommand() { return commands_.Up; }
  AsyncRelayCommand& DeleteCommand() { return commands_.Delete; }
  AsyncRelayCommand& OpenFileCommand() { return commands_.OpenFile; }
  AsyncRelayCommand& OpenFolderCommand() { return commands_.OpenFolder; }
  AsyncRelayCommand& PropertiesCommand() { return commands_.Properties; }
  AsyncRelayCommand& CopyPathCommand() { return commands_.CopyPath; }
  AsyncRelayCommand& ShowScanIssuesCommand() { return commands_.ShowScanIssues; }
  AsyncRelayCommand& OpenSettingsCommand() { return commands_.OpenSettings; }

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
  ScanOptions BuildScanOptions(std::vector<std::string> excluded_mount_paths) const {
    return ScanRun::OptionsFor(settings_.Record(), std::move(excluded_mount_paths));
  }
  void PushFreeSpaceToTreemap();
  static std::optional<DriveStats> TryGetDriveStats(const std::string& path) {
    return ScanRun::ReadDriveStats(path);
  }

  QCoro::Task<> OpenViaPickerAsync() { return requests_.OpenViaPickerAsync(); }
  QCoro::Task<> OpenDiskAsync() { return requests_.OpenDiskAsync(); }
  QCoro::Task<> RescanAsync() { return requests_.RescanAsync(scan_root_path_); }
  void Up() { selection_.SelectParent(); }
  // The current root's Updated handler; runs on scan workers and only marks a refresh pending.
  void OnRootUpdated(DirectoryNode& /*node*/) { scan_.MarkRefreshPending(); }

  // For tests and benchmarks: how mounts are listed.
  void SetMountEnumeratorMaker(MountEnumeratorMaker maker) {
    mounts_.SetEnumeratorMaker(std::move(maker));
  }

  // --- Selection, navigation, list and panes --------------------------------------------------

  DirectoryNode* RootNode() const { return tree_.RootNode(); }
  void SetRootNode(std::shared_ptr<DirectoryNode> node);
  const std::shared_ptr<DirectoryNodeViewModel>& RootNodeViewModel() const {
    return tree_.RootWrapper();
  }
  void SetRootNodeViewModel(std::shared_ptr<DirectoryNodeViewModel> wrapper);
  // The tree's top items: empty, or the root's wrapper; a new list on every call.
  DirectoryNodeViewModelList RootNodes() const { return tree_.Tops(); }
  // The tree pane's item model over RootNodes.
  DirectoryTreeModel& TreeModel() { return tree_.Model(); }

  const std::shared_ptr<DirectoryNodeViewModel>& SelectedNode() const { return selection_.Node(); }
  void SetSelectedNode(std::shared_ptr<DirectoryNodeViewModel> wrapper) {
    selection_.SetNode(std::move(wrapper));
  }
  const std::shared_ptr<DirectoryNodeViewModel>& ListRoot() const { return list_.Root(); }
  void SetListRoot(std::shared_ptr<DirectoryNodeViewModel> wrapper);
  // The list pane's model: the rows of ListRoot behind their sort; null without ListRoot. A new
  // view after every rebuild ("ListRowsView" is notified); the previous one is destroyed right
  // after that notification.
  ListRowsSortProxy* ListRowsView() const { return list_.View(); }
  // A tree wrapper or a list row (a row handed out by ListRowsView); what the item commands act
  // on.
  const std::shared_ptr<const ISelectableItem>& SelectedItem() const { return selection_.Item(); }
  void SetSelectedItem(std::shared_ptr<const ISelectableItem> item) {
    selection_.SetItem(std::move(item));
  }
  bool SelectedItemIsFile() const { return selection_.ItemIsFile(); }

  const NavigationHistory::Entries& History() const { return selection_.History().Items(); }
  int32_t HistoryIndex() const { return selection_.History().Index(); }
  void NavigateBack() { selection_.Navigate(-1); }
  void NavigateForward() { selection_.Navigate(+1); }

  // The wrapper of `node` in the current tree (DirectoryNodeViewModel::FindWrapper).
  std::shared_ptr<DirectoryNodeViewModel> FindWrapperByPath(DirectoryNode* node, bool expand) {
    return tree_.FindWrapper(node, expand);
  }
  // The treemap's drill action.
  void SetSelectionFromTreemap(DirectoryNode* node) { selection_.SelectDirectory(node, false); }

  bool TreePaneVisible() const { return panes_.IsVisible(Pane::Tree); }
  void SetTreePaneVisible(bool visible) { panes_.SetVisible(Pane::Tree, visible); }
  bool MiddlePaneVisible() const { return panes_.IsVisible(Pane::Middle); }
  void SetMiddlePaneVisible(bool visible) { panes_.SetVisible(Pane::Middle, visible); }
  bool ListPaneVisible() const { return panes_.IsVisible(Pane::List); }
  void SetListPaneVisible(bool visible) { panes_.SetVisible(Pane::List, visible); }
  bool FreeSpaceVisible() const { return panes_.FreeSpaceVisible(); }
  void SetFreeSpaceVisible(bool visible) {
    if (panes_.SetFreeSpaceVisible(visible)) PushFreeSpaceToTreemap();
  }
  double TreePaneWidth() const { return panes_.TreePaneWidth(); }
  double ListPaneWidth() const { return panes_.ListPaneWidth(); }

  bool TreeIsOnlyPane() const { return panes_.TreeIsOnlyPane(); }
  GridLength TreeColumnWidth() const { return panes_.TreeColumnWidth(); }
  bool TreeSplitterVisible() const { return panes_.TreeSplitterVisible(); }
  GridLength TreeSplitterWidth() const { return panes_.TreeSplitterWidth(); }
  GridLength MiddleColumnWidth() const { return panes_.MiddleColumnWidth(); }
  bool ListSplitterVisible() const { return panes_.ListSplitterVisible(); }
  GridLength ListSplitterWidth() const { return panes_.ListSplitterWidth(); }
  GridLength ListColumnWidth() const { return panes_.ListColumnWidth(); }
  int32_t ListPaneColumn() const { return panes_.ListPaneColumn(); }

  // The pixel width of the tree or list column as the window laid it out.
  void NotifyTreePaneWidthChanged(double width) { panes_.TakeTreePaneWidth(width); }
  void NotifyListPaneWidthChanged(double width) { panes_.TakeListPaneWidth(width); }

  void PersistConfig() { panes_.Persist(); }
  void SaveConfig() { settings_.Save(); }
  void RebuildListRowsView();
  void OnListSortDescriptionsChanged();
  void PushHistory(std::shared_ptr<DirectoryNodeViewModel> wrapper) {
    selection_.PushHistory(std::move(wrapper));
  }
  void SyncListDirectorySelection(const std::shared_ptr<const ISelectableItem>& item) {
    selection_.SyncListDirectory(item);
  }
  void RaisePaneLayoutChanged() { panes_.RaiseLayoutChanged(); }

  // --- Item commands and settings --------------------------------------------------------------

  QCoro::Task<> DeleteAsync();
  QCoro::Task<> OpenFileAsync();
  QCoro::Task<> OpenFolderAsync();
  QCoro::Task<> ShowPropertiesAsync();
  QCoro::Task<> CopyPathAsync();
  QCoro::Task<> ShowScanIssuesAsync();
  QCoro::Task<> OpenSettingsAsync();
  // Whether `path` is `root` or lies below it, by the platform's rule for letter case.
  static bool IsInsideScanRoot(const std::string& path, const std::string& root) {
    return ScanRun::IsInsideScanRoot(path, root);
  }

 private:
  using Pane = PaneLayout::Pane;

  // OpenAsync; `started` receives the session it started, if it got that far.
  QCoro::Task<> ScanAsync(std::string path, std::shared_ptr<const IFileSystem> file_system,
                          std::optional<DriveStats> drive_stats,
                          std::shared_ptr<ScanSession>* started);
  // The new session's tree in every view, selected at its root, with a history of its own.
  void ShowNewTree(const std::shared_ptr<DirectoryNode>& root);
  // The bookkeeping of a scan that has ended, whether it completed, was cancelled or failed.
  void FinishScan(const std::shared_ptr<ScanSession>& session,
                  const std::shared_ptr<std::stop_source>& cancellation,
                  const ScanSession::Outcome& outcome);
  // A forced refresh that also builds the list view once more (when a scan has ended and after a
  // delete), so that its rows show the current figures.
  void RefreshWithListRebuild();

  SettingsStore settings_;
  ThemeManager* theme_manager_;
  std::optional<std::string> scan_root_path_;
  std::shared_ptr<FileOpsService> file_ops_;
  std::shared_ptr<IDialogService> dialogs_;
  MainWindowCommands commands_;
  std::unique_ptr<TreemapViewModel> treemap_;
  std::unique_ptr<ScanProgressViewModel> progress_;
  std::unique_ptr<ScanIssuesBannerViewModel> banner_;
  // Destroyed before the status views it feeds.
  ScanRun scan_;
  // Destroyed before scan_, which its updates reach: a scan still running stops reaching it.
  ScanTree tree_;
  Selection selection_;
  ScanMounts mounts_;
  ScanRequests requests_;
  bool list_rebuild_wanted_ = false;
  // After settings_, whose panes and sort they read.
  PaneLayout panes_;
  ListPane list_;
};

}  // namespace tamsek
