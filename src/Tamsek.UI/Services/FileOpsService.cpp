#include "Services/FileOpsService.h"

#include <QCoroFuture>
#include <utility>

#include "Services/PropertiesViewModel.h"
#include "Services/ShellCall.h"
#include "model/DirectoryNode.h"
#include "platform/PlatformShellException.h"

namespace tamsek {

FileOpsService::FileOpsService(std::shared_ptr<IPlatformShell> shell,
                               std::shared_ptr<IDialogService> dialogs,
                               std::shared_ptr<IClipboard> clipboard)
    : shell_(std::move(shell)), dialogs_(std::move(dialogs)), clipboard_(std::move(clipboard)) {}

FileOpsService::ShellStart FileOpsService::OnPath(PathOperation operation, std::string path,
                                                  std::stop_token token) const {
  IPlatformShell* shell = shell_.get();
  return [shell, operation, path = std::move(path), token](IPlatformShell::Completion done) {
    (shell->*operation)(path, token, std::move(done));
  };
}

QCoro::Task<bool> FileOpsService::RunShellAsync(ShellStart start, const char16_t* title) {
  QString failure;
  try {
    co_await CallShell(start);
    co_return true;
  } catch (const PlatformShellException& error) {
    failure = QString::fromUtf8(error.what());
  }
  // The dialog is awaited outside the handler: a failing dialog passes its own failure on.
  co_await dialogs_->ShowErrorAsync(QString::fromUtf16(title), failure);
  co_return false;
}

QCoro::Task<bool> FileOpsService::DeleteAsync(std::shared_ptr<const ISelectableItem> item,
                                              std::stop_token token) {
  if (!item) co_return false;
  const bool confirmed = co_await dialogs_->ConfirmDeleteAsync(
      item->DisplayName(), item->SizeBytes(), item->ItemCount());
  if (!confirmed) co_return false;
  const DeleteOperation operation = shell_->SupportsTrash() ? &IPlatformShell::DeleteToTrashAsync
                                                            : &IPlatformShell::DeletePermanentAsync;
  // Made outside the co_await expression: GCC 12 mishandles some temporaries inside one.
  ShellStart start = [shell = shell_.get(), operation, target = TargetOf(*item),
                      token](IPlatformShell::Completion done) {
    (shell->*operation)(target, token, std::move(done));
  };
  const bool deleted = co_await RunShellAsync(std::move(start), kDeleteFailedTitle);
  if (!deleted) co_return false;
  RemoveFromTree(item.get());
  co_return true;
}

QCoro::Task<> FileOpsService::OpenFileAsync(std::shared_ptr<const ISelectableItem> item,
                                            std::stop_token token) {
  if (!item || !item->IsListRow() || item->IsDirectory()) co_return;
  ShellStart start = OnPath(&IPlatformShell::OpenFileAsync, item->FullPath(), token);
  co_await RunShellAsync(std::move(start), kOpenFileFailedTitle);
}

QCoro::Task<> FileOpsService::OpenFolderAsync(std::shared_ptr<const ISelectableItem> item,
                                              std::stop_token token) {
  if (!item) co_return;
  ShellStart start = OnPath(&IPlatformShell::OpenFolderAsync, item->FullPath(), token);
  co_await RunShellAsync(std::move(start), kOpenFolderFailedTitle);
}

QCoro::Task<> FileOpsService::ShowPropertiesAsync(std::shared_ptr<const ISelectableItem> item,
                                                  std::stop_token token) {
  if (!item) co_return;
  if (shell_->SupportsPropertiesDialog()) {
    ShellStart start = OnPath(&IPlatformShell::ShowPropertiesAsync, item->FullPath(), token);
    co_await RunShellAsync(std::move(start), kPropertiesFailedTitle);
    co_return;
  }
  PropertiesViewModel properties = PropertiesViewModel::FromItem(*item);
  co_await dialogs_->ShowPropertiesAsync(&properties);
}

DeleteTarget FileOpsService::TargetOf(const ISelectableItem& item) {
  if (const DirectoryNode* directory = item.Directory()) {
    return DeleteTarget::ForDirectory(*directory);
  }
  if (const DirectoryNode* parent = item.ContainingDirectory()) {
    if (auto file = parent->FindFile(item.Name())) {
      return DeleteTarget::ForFile(*parent, file->Name, file->SizeBytes);
    }
  }
  return DeleteTarget(item.FullPath());
}

void FileOpsService::RemoveFromTree(const ISelectableItem* item) {
  DirectoryNode* parent = item != nullptr ? item->ContainingDirectory() : nullptr;
  if (parent == nullptr) return;
  if (DirectoryNode* directory = item->Directory()) {
    parent->RemoveSubdirectory(directory);
  } else {
    parent->RemoveFile(item->Name());
  }
}

}  // namespace tamsek
