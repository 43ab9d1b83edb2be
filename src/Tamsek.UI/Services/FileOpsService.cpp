#include "Services/FileOpsService.h"

#include <QCoroFuture>
#include <utility>

#include "Services/ShellCall.h"
#include "ViewModels/DirectoryNodeViewModel.h"
#include "ViewModels/ListRowViewModel.h"
#include "ViewModels/PropertiesViewModel.h"
#include "platform/PlatformShellException.h"

namespace tamsek {

FileOpsService::FileOpsService(std::shared_ptr<IPlatformShell> shell,
                               std::shared_ptr<IDialogService> dialogs,
                               std::shared_ptr<IClipboard> clipboard)
    : shell_(std::move(shell)), dialogs_(std::move(dialogs)), clipboard_(std::move(clipboard)) {}

// The callable owns copies of the path and the token but holds the shell as a plain pointer, so it
// must be started while this service is alive.
FileOpsService::ShellStart FileOpsService::OnPath(PathOperation operation, std::string path,
                                                  std::stop_token token) const {
  IPlatformShell* shell = shell_.get();
  return [shell, operation, path = std::move(path), token](IPlatformShell::Completion done) {
    (shell->*operation)(path, token, std::move(done));
  };
}

// Takes start by value so that it lives in the coroutine's frame across the wait. Exceptions other
// than PlatformShellException pass through to the awaiting caller.
QCoro::Task<bool> FileOpsService::RunShellAsync(ShellStart start, const char16_t* title) {
  // Carries the message out of the handler, since C++ allows no co_await inside a catch block.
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
  // The cast gives null for a null item as well as for a tree wrapper, so one test covers both.
  const auto* row = dynamic_cast<const ListRowViewModel*>(item.get());
  if (row == nullptr || row->IsDirectory()) co_return;
  ShellStart start = OnPath(&IPlatformShell::OpenFileAsync, row->FullPath(), token);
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
  // Lives in the coroutine's frame until the dialog closes, as the dialog service requires of its
  // view models.
  PropertiesViewModel properties = PropertiesViewModel::FromItem(*item);
  co_await dialogs_->ShowPropertiesAsync(&properties);
}

DeleteTarget FileOpsService::TargetOf(const ISelectableItem& item) {
  if (const auto* row = dynamic_cast<const ListRowViewModel*>(&item)) {
    if (row->Node() != nullptr) return DeleteTarget::ForDirectory(*row->Node());
    if (auto file = row->Parent().FindFile(row->Name())) {
      return DeleteTarget::ForFile(row->Parent(), file->Name, file->SizeBytes);
    }
  } else if (const auto* wrapper = dynamic_cast<const DirectoryNodeViewModel*>(&item)) {
    return DeleteTarget::ForDirectory(wrapper->Node());
  }
  return DeleteTarget(item.FullPath());
}

void FileOpsService::RemoveFromTree(const ISelectableItem* item) {
  if (const auto* row = dynamic_cast<const ListRowViewModel*>(item)) {
    // A row with a node stands for a directory and is removed by identity; a file row has none and
    // is removed by name.
    if (row->Node() != nullptr) {
      row->Parent().RemoveSubdirectory(row->Node());
    } else {
      row->Parent().RemoveFile(row->Name());
    }
    return;
  }
  if (const auto* wrapper = dynamic_cast<const DirectoryNodeViewModel*>(item)) {
    DirectoryNode& node = wrapper->Node();
    if (DirectoryNode* parent = node.Parent()) parent->RemoveSubdirectory(&node);
  }
}

}  // namespace tamsek
