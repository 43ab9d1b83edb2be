// The commands that act on the selected item, the scan-issue list and the settings dialog.
#include <QCoroTask>
#include <utility>

#include "ViewModels/MainWindowViewModel.h"
#include "ViewModels/ScanIssuesViewModel.h"
#include "ViewModels/SettingsViewModelFactory.h"

namespace tamsek {
QCoro::Task<> MainWindowViewModel::DeleteAsync() {
  if (!file_ops_ || !selected_item_ || !scan_root_path_) co_return;
  const std::shared_ptr<const ISelectableItem> item = selected_item_;
  if (!IsInsideScanRoot(item->FullPath(), *scan_root_path_)) co_return;
  const bool was_selected_node =
      selected_node_ && item.get() == static_cast<const ISelectableItem*>(selected_node_.get());
  const bool deleted = co_await file_ops_->DeleteAsync(item, std::stop_token());
  if (!deleted) co_return;
  DirectoryNode* parent =
      was_selected_node && selected_node_ ? selected_node_->Node().Parent() : nullptr;
  if (parent != nullptr) {
    SetSelectedNode(FindWrapperByPath(parent, false));
  } else {
    // A directory row of the list selected its tree directory, which is gone now: the tree goes
    // back to the directory the list shows.
    if (selected_node_ && ListRoot() && !IsInCurrentTree(selected_node_->Node()) &&
        IsInCurrentTree(ListRoot()->Node())) {
      SetSelectedNode(ListRoot());
    }
    SetSelectedItem(nullptr);
  }
  RefreshWithListRebuild();
  if (root_node_) {
    progress_->NotifyTotalsChanged(root_node_->TotalBytes(), root_node_->TotalItems());
  }
}

QCoro::Task<> MainWindowViewModel::OpenFileAsync() {
  if (!file_ops_ || !selected_item_) co_return;
  co_await file_ops_->OpenFileAsync(selected_item_, std::stop_token());
}

QCoro::Task<> MainWindowViewModel::OpenFolderAsync() {
  if (!file_ops_ || !selected_item_) co_return;
  co_await file_ops_->OpenFolderAsync(selected_item_, std::stop_token());
}

QCoro::Task<> MainWindowViewModel::ShowPropertiesAsync() {
  if (!file_ops_ || !selected_item_) co_return;
  co_await file_ops_->ShowPropertiesAsync(selected_item_, std::stop_token());
}

QCoro::Task<> MainWindowViewModel::CopyPathAsync() {
  if (!file_ops_ || !selected_item_ || file_ops_->Clipboard() == nullptr) co_return;
  co_await file_ops_->Clipboard()->SetTextAsync(selected_item_->DisplayFullPath());
}

QCoro::Task<> MainWindowViewModel::ShowScanIssuesAsync() {
  if (!dialogs_ || !scan_.Session()) co_return;
  ScanIssuesViewModel issues(scan_.Session()->Issues().Items());
  co_await dialogs_->ShowScanIssuesAsync(&issues);
}

QCoro::Task<> MainWindowViewModel::OpenSettingsAsync() {
  if (!dialogs_) co_return;
  const std::unique_ptr<SettingsViewModel> settings = SettingsViewModelFactory::Create(
      settings_, theme_manager_, dialogs_, [this](const UserConfig& record) {
        settings_ = record;
        SaveConfig();
      });
  co_await dialogs_->ShowSettingsAsync(settings.get());
}

}  // namespace tamsek
