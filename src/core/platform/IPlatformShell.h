#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

#include "platform/DeleteTarget.h"

namespace tamsek {

// The desktop-shell operations on a path.
//
// Asynchronous form: each ...Async operation takes a completion that is called exactly once,
// with a null exception_ptr on success or a PlatformShellException otherwise. It is called
// either on the calling thread before the operation returns (refusals, and everything the
// Windows shell does) or later on a background thread (the end of a Linux command); a caller
// that needs its own thread posts from the completion. The completion must not throw. A stop
// request on the token ends the wait for a running command with a failure; the command itself
// runs on.
class IPlatformShell {
 public:
  using Completion = std::function<void(std::exception_ptr error)>;
  // `started` is meaningful when `error` is null.
  using RelaunchCompletion = std::function<void(std::exception_ptr error, bool started)>;

  virtual ~IPlatformShell() = default;

  // Whether DeleteToTrashAsync can work on this machine.
  virtual bool SupportsTrash() const = 0;
  // Whether ShowPropertiesAsync can work on this machine.
  virtual bool SupportsPropertiesDialog() const = 0;
  // Reveals the item in the file manager.
  virtual void OpenFolderAsync(const std::string& path, std::stop_token token, Completion done) = 0;
  // Opens the file with the program associated with it.
  virtual void OpenFileAsync(const std::string& path, std::stop_token token, Completion done) = 0;
  // Moves the file or directory to the trash or recycle bin. A shell that can check what the
  // target's scan recorded refuses an entry that no longer matches it.
  virtual void DeleteToTrashAsync(const DeleteTarget& target, std::stop_token token,
                                  Completion done) = 0;
  // Deletes the item for good; a directory with everything in it. Checks like DeleteToTrashAsync.
  virtual void DeletePermanentAsync(const DeleteTarget& target, std::stop_token token,
                                    Completion done) = 0;
  // Opens the platform's properties window for the item.
  virtual void ShowPropertiesAsync(const std::string& path, std::stop_token token,
                                   Completion done) = 0;
  // Starts a new instance of the program with administrator rights, passing the argument when
  // present; `started` tells whether a new process started. Shells that cannot relaunch answer
  // false at once.
  // NOLINTBEGIN(performance-unnecessary-value-param): the overrides keep the callback.
  virtual void RelaunchElevated(const std::optional<std::string>& /*argument*/,
                                RelaunchCompletion done) {
    done(nullptr, false);
  }
  // NOLINTEND(performance-unnecessary-value-param)
};

}  // namespace tamsek
