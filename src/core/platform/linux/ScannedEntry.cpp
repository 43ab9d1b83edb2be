#include "platform/linux/ScannedEntry.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/PlatformShellException.h"
#include "platform/linux/LinuxStat.h"
#include "platform/linux/TreeRemover.h"
#include "util/Paths.h"

namespace tamsek {

namespace {

constexpr int kOpenStep = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

[[noreturn]] void Refuse(const DeleteTarget& target, const std::string& where,
                         const std::string& what) {
  const std::string subject = where == target.Path ? "it" : "'" + where + "'";
  throw PlatformShellException("Refusing to delete '" + target.Path + "': " + subject + " " + what +
                                   ". Rescan to see it as it is now.",
                               nullptr);
}

[[noreturn]] void RefuseFor(int error, const DeleteTarget& target, const std::string& where) {
  switch (error) {
    case ENOENT:
      Refuse(target, where, "no longer exists");
    case ENOTDIR:
    case ELOOP:  // a link now stands where the scan saw a directory
      Refuse(target, where, "has changed since the scan");
    default:
      Refuse(target, where, std::string("could not be checked: ") + std::strerror(error));
  }
}

}  // namespace

ScannedEntry ScannedEntry::Open(const DeleteTarget& target) {
  const auto& scanned = target.Scanned;
  // A directory item is the last scanned directory; its parent the one before it.
  const size_t parent_index = target.FileName ? scanned.size() - 1 : scanned.size() - 2;
  if (!target.FileName && scanned.size() < 2) Refuse(target, target.Path, "is the scan root");

  // The scan root is reached as the user named it, links included; from there no link is
  // followed.
  std::string path = scanned.front().Name;
  OwnedFd fd(open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  ScannedEntry entry(target, OwnedFd());
  for (size_t i = 0;; ++i) {
    if (!fd.Valid()) RefuseFor(errno, target, path);
    entry.CheckDirectory(fd.Get(), scanned[i], path);
    if (i == parent_index) break;
    path = JoinPath(path, scanned[i + 1].Name);
    fd = OwnedFd(openat(fd.Get(), scanned[i + 1].Name.c_str(), kOpenStep));
  }
  entry.parent_ = std::move(fd);
  entry.CheckItem();
  return entry;
}

void ScannedEntry::CheckDirectory(int fd, const DeleteTarget::Directory& scanned,
                                  const std::string& path) const {
  if (!scanned.Identity) Refuse(target_, path, "was not identified by the scan");
  struct stat info {};
  if (fstat(fd, &info) != 0) RefuseFor(errno, target_, path);
  const DirectoryNode::Identity found{static_cast<int64_t>(info.st_dev),
                                      static_cast<uint64_t>(info.st_ino)};
  if (!S_ISDIR(info.st_mode) || found != *scanned.Identity) {
    Refuse(target_, path, "has changed since the scan");
  }
}

void ScannedEntry::CheckItem() const {
  if (!target_.FileName) {
    const DeleteTarget::Directory& item = target_.Scanned.back();
    const OwnedFd fd(openat(parent_.Get(), item.Name.c_str(), kOpenStep));
    if (!fd.Valid()) RefuseFor(errno, target_, target_.Path);
    CheckDirectory(fd.Get(), item, target_.Path);
    return;
  }
  struct stat info {};
  // A file that is gone is refused like a folder that is: nothing was deleted.
  if (fstatat(parent_.Get(), target_.FileName->c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    RefuseFor(errno, target_, target_.Path);
  }
  if (!S_ISREG(info.st_mode) ||
      linux_stat::CountedSizeBytes(info.st_size, info.st_blocks) != target_.FileSizeBytes) {
    Refuse(target_, target_.Path, "has changed since the scan");
  }
}

void ScannedEntry::RemovePermanently() const {
  if (target_.FileName) {
    // Checked a moment ago in this very directory; a directory put in its place meanwhile is
    // not removed by this call.
    if (unlinkat(parent_.Get(), target_.FileName->c_str(), 0) != 0) {
      throw std::system_error(errno, std::generic_category(),
                              "Cannot remove '" + target_.Path + "'");
    }
    return;
  }
  const DeleteTarget::Directory& item = target_.Scanned.back();
  TreeRemover::RemoveDirectoryIn(parent_.Get(), item.Name, target_.Path, [&](int directory) {
    CheckDirectory(directory, item, target_.Path);
  });
}

}  // namespace tamsek
