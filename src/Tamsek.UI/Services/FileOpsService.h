#pragma once

#include <QCoroTask>
#include <QString>
#include <memory>
#include <stop_token>
#include <string>

#include "Services/IClipboard.h"
#include "Services/IDialogService.h"
#include "ViewModels/ISelectableItem.h"
#include "platform/IPlatformShell.h"

namespace tamsek {

// What the user can do to a selected file or folder through the desktop: delete it after
// confirmation (to the trash where the shell offers one, otherwise for good), open a file, reveal
// an item, show its properties. Every shell failure becomes an error dialog under the
// operation's title; a successful delete removes the item from the scan tree so the views show
// it without a rescan. Runs on the UI thread; the item must stay alive while an operation runs
// (the operations take a handle of it).
class FileOpsService final {
 public:
  static constexpr char16_t kDeleteFailedTitle[] = u"Couldn't delete";
  static constexpr char16_t kOpenFileFailedTitle[] = u"Couldn't open file";
  static constexpr char16_t kOpenFolderFailedTitle[] = u"Couldn't open folder";
  static constexpr char16_t kPropertiesFailedTitle[] = u"Couldn't open properties";

  FileOpsService(std::shared_ptr<IPlatformShell> shell, std::shared_ptr<IDialogService> dialogs,
                 std::shared_ptr<IClipboard> clipboard);

  // True when the item was deleted and removed from the tree; false when the user declined or
  // the shell failed (after its error dialog closed). A failing dialog ends the task with that
  // failure.
  QCoro::Task<bool> DeleteAsync(std::shared_ptr<const ISelectableItem> item, std::stop_token token);
  // Only for a list row of a file; anything else does nothing.
  QCoro::Task<> OpenFileAsync(std::shared_ptr<const ISelectableItem> item, std::stop_token token);
  QCoro::Task<> OpenFolderAsync(std::shared_ptr<const ISelectableItem> item, std::stop_token token);
  // The shell's properties window where there is one, otherwise the program's own dialog.
  QCoro::Task<> ShowPropertiesAsync(std::shared_ptr<const ISelectableItem> item,
                                    std::stop_token token);

  // Takes the item's directory or file out of its scan tree: a list row from its listed
  // directory, a tree wrapper from its parent (the scan root's wrapper removes nothing).
  static void RemoveFromTree(const ISelectableItem* item);

  IClipboard* Clipboard() const { return clipboard_.get(); }

 private:
  using ShellStart = std::function<void(IPlatformShell::Completion)>;
  using PathOperation = void (IPlatformShell::*)(const std::string&, std::stop_token,
                                                 IPlatformShell::Completion);
  using DeleteOperation = void (IPlatformShell::*)(const DeleteTarget&, std::stop_token,
                                                   IPlatformShell::Completion);

  // What the scan recorded of the item, for the shell to check before it deletes.
  static DeleteTarget TargetOf(const ISelectableItem& item);

  // The start of one shell operation on a path.
  ShellStart OnPath(PathOperation operation, std::string path, std::stop_token token) const;

  // Awaits one shell call; on a shell failure shows its message under `title` and answers false.
  QCoro::Task<bool> RunShellAsync(ShellStart start, const char16_t* title);

  std::shared_ptr<IPlatformShell> shell_;
  std::shared_ptr<IDialogService> dialogs_;
  std::shared_ptr<IClipboard> clipboard_;
};

}  // namespace tamsek
