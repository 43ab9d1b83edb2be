// The commands that act on the selected item, the scan-issue list and the settings dialog.
#include <QCoroTask>
#include <utility>

#include "ViewModels/MainWindowViewModel.h"
#include "ViewModels/ScanIssuesViewModel.h"
#include "ViewModels/SettingsViewModelFactory.h"

namespace tamsek {
QCoro::Task<> MainWindowViewModel::DeleteAsync() {
  if (!file_ops_ || !SelectedItem() || !scan_root_path_) co_return;
  const std::shared_ptr<const ISelectableItem> item = SelectedItem();
  if (!IsInsideScanRoot(item->FullPath(), *scan_root_path_)) co_return;
  const bool was_selected_node = selection_.ItemIsNode();
  const bool deleted = co_await file_ops_->DeleteAsync(item, std::stop_token());
  if (!deleted) co_return;
  selection_.ForgetDeleted(was_selected_node, ListRoot());
  RefreshWithListRebuild();
  if (RootNode() != nullptr) {
    progress_->NotifyTotalsChanged(RootNode()->TotalBytes(), RootNode()->TotalItems());
  }
}

QCoro::Task<> MainWindowViewModel::OpenFileAsync() {
  if (!file_ops_ || !SelectedItem()) co_return;
  co_await file_ops_->OpenFileAsync(SelectedItem(), std::stop_token());
}

QCoro::Task<> MainWindowViewModel::OpenFolderAsync() {
  if (!file_ops_ || !SelectedItem()) co_return;
  co_await file_ops_->OpenFolderAsync(SelectedItem(), std::stop_token());
}

QCoro::Task<> MainWindowViewModel::ShowPropertiesAsync() {
  if (!file_ops_ || !SelectedItem()) co_return;
  co_await file_ops_->ShowPropertiesAsync(SelectedItem(), std::stop_token());
}

QCoro::Task<> MainWindowViewModel::CopyPathAsync() {
  if (!file_ops_ || !SelectedItem() || file_ops_->Clipboard() == nullptr) co_return;
  co_await file_ops_->Clipboard()->SetTextAsync(SelectedItem()->DisplayFullPath());
}

QCoro::Task<> MainWindowViewModel::ShowScanIssuesAsync() {
  if (!dialogs_ || !scan_.Session()) co_return;
  ScanIssuesViewModel issues(scan_.Session()->Issues().Items());
  co_await dialogs_->ShowScanIssuesAsync(&issues);
}

QCoro::Task<> MainWindowViewModel::OpenSettingsAsync() {
  if (!dialogs_) co_return;
  const std::unique_ptr<SettingsViewModel> settings = SettingsViewModelFactory::Create(
      settings_.Record(), theme_manager_, dialogs_,
      [this](const UserConfig& record) { settings_.Replace(record); });
  co_await dialogs_->ShowSettingsAsync(settings.get());
}

}  // namespace tamsek
