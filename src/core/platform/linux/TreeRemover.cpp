#include "platform/linux/TreeRemover.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/linux/LinuxStat.h"
#include "platform/linux/MountIdentity.h"
#include "platform/linux/OwnedFd.h"

namespace tamsek {

namespace {

constexpr int kOpenDirectory = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// Descriptors kept open along the way down a deep tree; a level above them is opened again, from
// the level below, on the way back up.
constexpr size_t kOpenLevels = 64;

[[noreturn]] void Fail(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

[[noreturn]] void FailAt(int error, const std::string& path) {
  Fail(error, "Cannot remove '" + path + "'");
}

// Where a directory is: its device and inode, and the mount it was reached through.
struct Placement {
  dev_t device = 0;
  ino_t inode = 0;
  std::optional<uint64_t> mount;

  bool SameDirectory(const Placement& other) const {
    return device == other.device && inode == other.inode;
  }
  // Another file system, or another mount of this one (a bind mount), which a delete does not
  // enter. Without mount ids the device alone tells.
  bool OtherMountThan(const Placement& other) const {
    return device != other.device || (mount && other.mount && *mount != *other.mount);
  }
};

// Throws with `path` (made only then) when the placement cannot be read.
template <typename PathOf>
Placement PlacementOf(int fd, const PathOf& path) {
  struct statx status {};
  if (statx(fd, "", AT_EMPTY_PATH | AT_STATX_SYNC_AS_STAT, STATX_INO | STATX_MNT_ID, &status) !=
      0) {
    FailAt(errno, path());
  }
  return {makedev(status.stx_dev_major, status.stx_dev_minor), static_cast<ino_t>(status.stx_ino),
          MountIdentity::Of(fd, status)};
}

struct Entry {
  std::string name;
  bool is_directory = false;  // a directory itself, not a link to one
};

template <typename PathOf>
std::vector<Entry> ListEntries(int directory, const PathOf& path) {
  int listing_fd = fcntl(directory, F_DUPFD_CLOEXEC, 0);
  if (listing_fd < 0) FailAt(errno, path());
  DIR* stream = fdopendir(listing_fd);
  if (stream == nullptr) {
    int error = errno;
    close(listing_fd);
    FailAt(error, path());
  }
  std::vector<Entry> entries;
  errno = 0;
  while (const dirent* entry = readdir(stream)) {
    if (linux_stat::IsDotOrDotDot(entry->d_name)) continue;
    bool is_directory = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN) {
      struct stat info {};
      is_directory = fstatat(directory, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                     S_ISDIR(info.st_mode);
    }
    entries.push_back({entry->d_name, is_directory});
  }
  int error = errno;
  closedir(stream);
  if (error != 0) FailAt(error, path());
  return entries;
}

// Empties one directory tree, depth first, with every step relative to a descriptor of the
// directory it acts in: directories are opened with O_NOFOLLOW from their parent, so nothing is
// resolved by path and a link swapped in meanwhile fails instead of leading elsewhere. At most
// kOpenLevels descriptors stay open, however deep the tree, and paths are made only for errors.
class TreeEmptier {
 public:
  TreeEmptier(const std::string& top_path, const Placement& top) : top_path_(top_path), top_(top) {}

  void Empty(OwnedFd top_fd) {
    std::vector<Entry> entries = ListEntries(top_fd.Get(), [&] { return top_path_; });
    levels_.push_back({{}, std::move(top_fd), top_, std::move(entries)});
    for (;;) {
      Level& level = levels_.back();
      if (level.next == level.entries.size()) {
        if (levels_.size() == 1) return;
        Ascend();
      } else if (const Entry& entry = level.entries[level.next++]; entry.is_directory) {
        Descend(entry.name);
      } else if (unlinkat(level.fd.Get(), entry.name.c_str(), 0) != 0 && errno != ENOENT) {
        FailAt(errno, PathOf(entry.name));
      }
    }
  }

 private:
  // One directory on the way from the top down to the one being emptied.
  struct Level {
    std::string name;  // in its parent; empty for the top
    OwnedFd fd;        // closed while more than kOpenLevels levels lie below it
    Placement placement;
    std::vector<Entry> entries;  // as listed when entered
    size_t next = 0;             // the first entry not yet removed
  };

  void Descend(const std::string& name) {
    const auto path = [&] { return PathOf(name); };
    OwnedFd child(openat(levels_.back().fd.Get(), name.c_str(), kOpenDirectory));
    if (!child.Valid()) {
      if (errno == ENOENT) return;
      FailAt(errno, path());
    }
    const Placement placement = PlacementOf(child.Get(), path);
    if (placement.OtherMountThan(top_)) Fail(EXDEV, "Cannot remove mount point '" + path() + "'");
    std::vector<Entry> entries = ListEntries(child.Get(), path);
    levels_.push_back({name, std::move(child), placement, std::move(entries)});
    if (levels_.size() > kOpenLevels) levels_[levels_.size() - kOpenLevels - 1].fd.Reset();
  }

  // Removes the emptied deepest directory from its parent.
  void Ascend() {
    Level child = std::move(levels_.back());
    levels_.pop_back();
    Level& parent = levels_.back();
    if (!parent.fd.Valid()) {
      // ".." of the child is the parent it was entered from, unless the tree was moved meanwhile:
      // then the delete stops rather than go on wherever ".." now leads.
      OwnedFd reopened(openat(child.fd.Get(), "..", kOpenDirectory));
      const auto path = [&] { return PathOf(); };
      if (!reopened.Valid()) FailAt(errno, path());
      if (!PlacementOf(reopened.Get(), path).SameDirectory(parent.placement)) {
        Fail(ESTALE, "Cannot remove '" + path() + "', moved during the delete");
      }
      parent.fd = std::move(reopened);
    }
    child.fd.Reset();
    if (unlinkat(parent.fd.Get(), child.name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT) {
      FailAt(errno, PathOf(child.name));
    }
  }

  // The path of `name` in the deepest level, or of that level itself.
  std::string PathOf(std::string_view name = {}) const {
    std::string path = top_path_;
    for (size_t i = 1; i < levels_.size(); ++i) path.append("/").append(levels_[i].name);
    if (!name.empty()) path.append("/").append(name);
    return path;
  }

  const std::string& top_path_;
  const Placement top_;
  std::vector<Level> levels_;
};

}  // namespace

void TreeRemover::Remove(const std::string& path) {
  // A trailing "/", "." or ".." would make the system resolve the last name through a link.
  const size_t slash = path.find_last_of('/');
  const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  if (name.empty() || name == "." || name == "..") FailAt(EINVAL, path);
  const std::string parent_path =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));

  // The path's one resolution: its directory is opened once, and every later step works relative
  // to that descriptor, so a component swapped for a link meanwhile redirects nothing. O_PATH
  // needs no read right, as removing an entry needs none.
  const OwnedFd parent(open(parent_path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!parent.Valid()) FailAt(errno, path);
  struct stat info {};
  if (fstatat(parent.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    // Like a file delete: gone already is fine, in a directory that exists.
    if (errno == ENOENT) return;
    FailAt(errno, path);
  }
  if (!S_ISDIR(info.st_mode)) {
    if (unlinkat(parent.Get(), name.c_str(), 0) != 0 && errno != ENOENT) FailAt(errno, path);
    return;
  }

  RemoveDirectoryIn(parent.Get(), name, path, [](int) {});
}

void TreeRemover::RemoveDirectoryIn(int parent, const std::string& name, const std::string& path,
                                    const std::function<void(int directory)>& check) {
  OwnedFd directory(openat(parent, name.c_str(), kOpenDirectory));
  if (!directory.Valid()) FailAt(errno, path);
  check(directory.Get());
  const auto path_of_top = [&] { return path; };
  const Placement top = PlacementOf(directory.Get(), path_of_top);
  // A mount point can only be emptied, never removed; and whatever way a path leads to the root
  // directory, it is never emptied.
  const std::optional<uint64_t> parent_mount = PlacementOf(parent, path_of_top).mount;
  if (top.mount && parent_mount && *top.mount != *parent_mount) {
    Fail(EXDEV, "Cannot remove mount point '" + path + "'");
  }
  struct stat root {};
  if (stat("/", &root) == 0 && top.device == root.st_dev && top.inode == root.st_ino) {
    FailAt(EPERM, path);
  }
  TreeEmptier(path, top).Empty(std::move(directory));
  // The emptied directory may have been renamed away meanwhile and another empty one put in its
  // place, which is not the user's to lose.
  struct stat now {};
  if (fstatat(parent, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) FailAt(errno, path);
  if (now.st_dev != top.device || now.st_ino != top.inode) {
    Fail(ESTALE, "Cannot remove '" + path + "', moved during the delete");
  }
  if (unlinkat(parent, name.c_str(), AT_REMOVEDIR) != 0) FailAt(errno, path);
}

}  // namespace tamsek
