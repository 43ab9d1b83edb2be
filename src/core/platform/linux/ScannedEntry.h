#pragma once

#include <string>

#include "platform/DeleteTarget.h"
#include "platform/linux/OwnedFd.h"

namespace tamsek {

// The entry a delete is for, reached from the scan root one name at a time without following a
// link, every directory on the way checked against the device and inode the scan recorded: the
// item's own directory, and the item itself (a directory by its identity, a file as a regular
// file of the recorded size). Whatever the path names now, only what the scan saw is acted on.
class ScannedEntry {
 public:
  // Throws PlatformShellException, having touched nothing, when the entry or a directory on the
  // way has changed since the scan, no longer exists, or cannot be checked. A file that is gone
  // from its checked directory is accepted: there is nothing left to delete.
  // `target.Scanned` must not be empty.
  static ScannedEntry Open(const DeleteTarget& target);

  // Deletes the entry for good: a file from the checked directory, a directory with everything
  // below it from the descriptor its check is repeated on.
  void RemovePermanently() const;

 private:
  ScannedEntry(const DeleteTarget& target, OwnedFd parent)
      : target_(target), parent_(std::move(parent)) {}

  // Checks the item in parent_.
  void CheckItem() const;
  // Throws unless the open directory `fd` is `scanned` as the scan recorded it.
  void CheckDirectory(int fd, const DeleteTarget::Directory& scanned,
                      const std::string& path) const;

  const DeleteTarget& target_;
  OwnedFd parent_;
};

}  // namespace tamsek
