#include "platform/linux/TreeRemover.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/linux/LinuxStat.h"
#include "platform/linux/OwnedFd.h"
#include "util/Paths.h"

namespace tamsek {

namespace {

constexpr int kOpenDirectory = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

[[noreturn]] void Fail(int error, const std::string& path) {
  throw std::system_error(error, std::generic_category(), "Cannot remove '" + path + "'");
}

// The names in a directory with whether each is a directory itself (not a link to one).
std::vector<std::pair<std::string, bool>> ListEntries(int directory, const std::string& path) {
  int listing_fd = fcntl(directory, F_DUPFD_CLOEXEC, 0);
  if (listing_fd < 0) Fail(errno, path);
  DIR* stream = fdopendir(listing_fd);
  if (stream == nullptr) {
    int error = errno;
    close(listing_fd);
    Fail(error, path);
  }
  std::vector<std::pair<std::string, bool>> entries;
  errno = 0;
  while (const dirent* entry = readdir(stream)) {
    if (linux_stat::IsDotOrDotDot(entry->d_name)) continue;
    bool is_directory = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN) {
      struct stat info {};
      is_directory = fstatat(directory, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                     S_ISDIR(info.st_mode);
    }
    entries.emplace_back(entry->d_name, is_directory);
  }
  int error = errno;
  closedir(stream);
  if (error != 0) Fail(error, path);
  return entries;
}

dev_t DeviceOf(int directory, const std::string& path) {
  struct stat info {};
  if (fstat(directory, &info) != 0) Fail(errno, path);
  return info.st_dev;
}

// Empties the open directory. Subdirectories are opened relative to their parent and never
// through a link, so a link swapped in meanwhile fails instead of leading outside the tree, and
// one on another device (a mount point) is not entered.
void RemoveContents(int directory, const std::string& path, dev_t device) {
  for (const auto& [name, is_directory] : ListEntries(directory, path)) {
    std::string entry_path = JoinPath(path, name);
    if (is_directory) {
      OwnedFd child(openat(directory, name.c_str(), kOpenDirectory));
      if (!child.Valid()) {
        if (errno == ENOENT) continue;
        Fail(errno, entry_path);
      }
      if (DeviceOf(child.Get(), entry_path) != device) Fail(EXDEV, entry_path);
      RemoveContents(child.Get(), entry_path, device);
    }
    if (unlinkat(directory, name.c_str(), is_directory ? AT_REMOVEDIR : 0) != 0 &&
        errno != ENOENT) {
      Fail(errno, entry_path);
    }
  }
}

bool IsExistingDirectory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string ParentOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

void TreeRemover::Remove(const std::string& path) {
  // A trailing "/", "." or ".." would make the system resolve the last name through a link.
  const std::string_view last = std::string_view(path).substr(path.find_last_of('/') + 1);
  if (last.empty() || last == "." || last == "..") Fail(EINVAL, path);
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) {
    int error = errno;
    // Like a file delete: gone already is fine, unless its directory is missing too.
    if (error == ENOENT && IsExistingDirectory(ParentOf(path))) return;
    Fail(error, path);
  }
  if (!S_ISDIR(info.st_mode)) {
    if (unlink(path.c_str()) != 0 && errno != ENOENT) Fail(errno, path);
    return;
  }
  OwnedFd directory(open(path.c_str(), kOpenDirectory));
  if (!directory.Valid()) Fail(errno, path);
  // Whatever way a path leads to the root directory, it is never emptied.
  struct stat opened {
  }, root{};
  if (fstat(directory.Get(), &opened) != 0) Fail(errno, path);
  if (stat("/", &root) == 0 && opened.st_dev == root.st_dev && opened.st_ino == root.st_ino) {
    Fail(EPERM, path);
  }
  RemoveContents(directory.Get(), path, opened.st_dev);
  directory.Reset();
  if (rmdir(path.c_str()) != 0) Fail(errno, path);
}

}  // namespace tamsek
