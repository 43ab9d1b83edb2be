#include "platform/RealFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

#include "model/Timestamp.h"
#include "platform/linux/LinuxStat.h"
#include "platform/linux/ListingHelperPool.h"
#include "platform/linux/MountIdentity.h"
#include "platform/linux/OwnedFd.h"

namespace tamsek {

namespace {

constexpr size_t kDirentBufferBytes = 64 * 1024;
// The listing thread asks for the status of a directory's entries itself once it has read them
// all, unless there are more than this many: then they go to the helper pool in chunks while the
// rest of the names are still being read.
constexpr size_t kInlineEntries = 4096;
constexpr size_t kChunkEntries = 1024;

// The fixed head of a linux_dirent64 record: inode (8), offset (8), record length (2), type (1),
// then the NUL-terminated name.
constexpr size_t kDirentLengthOffset = 16;
constexpr size_t kDirentTypeOffset = 18;
constexpr size_t kDirentNameOffset = 19;

// The mount id comes with every answer at no cost; only a directory's is used.
constexpr unsigned kEntryMask = STATX_TYPE | STATX_MODE | STATX_NLINK | STATX_INO | STATX_SIZE |
                                STATX_BLOCKS | STATX_MTIME | STATX_MNT_ID;
constexpr int kStatFlags = AT_NO_AUTOMOUNT | AT_STATX_SYNC_AS_STAT;

[[noreturn]] void Fail(int error, std::string_view action, const std::string& path) {
  throw FileSystemError(linux_stat::ErrorKindOf(error), std::string(action) + " '" + path + "': " +
                                                            std::system_category().message(error));
}

enum class EntryKind : uint8_t {
  File,
  HardLinkedFile,
  Directory,
  LinkedDirectory,
  // A directory by its directory entry whose status may not be read (another user's FUSE mount,
  // say): listing it will report the refusal at its own path.
  UnreadableDirectory,
  Vanished,
  Failed
};

// What the status call found besides the kind. `value` is the counted size of a file, the device
// of a directory and the error of a failed entry; `id` the inode of a directory or a file;
// `mount` the mount a directory lies on.
struct EntryStat {
  int64_t value = 0;
  int64_t id = 0;
  Timestamp last_modified;
  std::optional<uint64_t> mount;
};

// Entries as read, back to back: a leading byte, which holds the directory-entry type until the
// status is asked and the EntryKind after, and the NUL-terminated name; then their status.
// Kept compact: a very large directory holds all its chunks and its listing at once.
struct NameChunk {
  std::string entries;
  size_t count = 0;
  std::vector<EntryStat> stats;

  void Append(unsigned char type, const char* name, size_t length) {
    entries.push_back(static_cast<char>(type));
    entries.append(name, length + 1);
    ++count;
  }
};

EntryKind StatEntry(int dir_fd, unsigned char type, const char* name, EntryStat& result) {
  struct statx sx;
  if (statx(dir_fd, name, AT_SYMLINK_NOFOLLOW | kStatFlags, kEntryMask, &sx) != 0) {
    result.value = errno;
    // An entry deleted since the directory was read is simply no longer there.
    if (errno == ENOENT) return EntryKind::Vanished;
    return type == DT_DIR ? EntryKind::UnreadableDirectory : EntryKind::Failed;
  }
  EntryKind kind = EntryKind::File;
  if (S_ISDIR(sx.stx_mode)) {
    kind = EntryKind::Directory;
  } else if (S_ISLNK(sx.stx_mode)) {
    struct statx target;
    if (statx(dir_fd, name, kStatFlags, STATX_TYPE | STATX_INO | STATX_MNT_ID, &target) == 0 &&
        S_ISDIR(target.stx_mode)) {
      sx = target;
      kind = EntryKind::LinkedDirectory;
    }
    // A link to a file, or one whose target cannot be read, counts as the link itself.
  }
  result.id = static_cast<int64_t>(sx.stx_ino);
  if (kind != EntryKind::File) {
    result.value = linux_stat::DeviceOf(sx);
    result.mount =
        MountIdentity::OfEntry(dir_fd, name, /*follow=*/kind == EntryKind::LinkedDirectory, sx);
    return kind;
  }
  const auto length = static_cast<int64_t>(sx.stx_size);
  result.value = (sx.stx_mask & STATX_BLOCKS) != 0
                     ? linux_stat::CountedSizeBytes(length, static_cast<int64_t>(sx.stx_blocks))
                     : length;
  result.last_modified = Timestamp::FromUnix(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
  const bool hard_linked = (sx.stx_mask & STATX_NLINK) != 0 && sx.stx_nlink > 1;
  return hard_linked ? EntryKind::HardLinkedFile : EntryKind::File;
}

void StatChunk(int dir_fd, NameChunk& chunk) {
  chunk.stats.resize(chunk.count);
  char* entry = chunk.entries.data();
  for (EntryStat& stat : chunk.stats) {
    const char* name = entry + 1;
    *entry = static_cast<char>(StatEntry(dir_fd, static_cast<unsigned char>(*entry), name, stat));
    entry += std::strlen(name) + 2;
  }
}

// Each thread keeps its getdents buffer and its first chunk between listings, so listing an
// ordinary directory allocates nothing but its result. The buffer is left uninitialised: only
// the part a listing fills ever becomes resident.
char* DirentBuffer() {
  thread_local const std::unique_ptr<char[]> buffer =
      std::make_unique_for_overwrite<char[]>(kDirentBufferBytes);
  return buffer.get();
}

NameChunk& FirstChunk() {
  thread_local NameChunk chunk;
  chunk.entries.clear();
  chunk.count = 0;
  return chunk;
}

// Reads a whole directory and asks every entry's status, in chunks that go to the helpers once
// the directory proves very large, so that reading the names and asking for their status overlap.
class DirectoryReader {
 public:
  DirectoryReader(int fd, const std::string& path) : fd_(fd), path_(path) {}

  void Read() {
    char* const buffer = DirentBuffer();
    for (;;) {
      const long read = syscall(SYS_getdents64, fd_, buffer, kDirentBufferBytes);
      if (read < 0) Fail(errno, "Cannot read directory", path_);
      if (read == 0) break;
      for (long offset = 0; offset < read;) {
        const char* record = buffer + offset;
        unsigned short length = 0;
        std::memcpy(&length, record + kDirentLengthOffset, sizeof length);
        offset += length;
        const char* name = record + kDirentNameOffset;
        if (!linux_stat::IsDotOrDotDot(name)) {
          Add(static_cast<unsigned char>(record[kDirentTypeOffset]), name,
              strnlen(name, length - kDirentNameOffset));
        }
      }
    }
    StatChunk(fd_, *current_);
    helpers_.Wait();
  }

  size_t EntryCount() const { return total_; }

  // Visits every entry with its kind and status, in reading order, once, after Read. Each chunk
  // is freed when visited, so that its memory serves what is built from it.
  template <typename Visit>
  void Drain(Visit&& visit) {
    const auto visit_chunk = [&](const NameChunk& chunk) {
      const char* entry = chunk.entries.data();
      for (const EntryStat& stat : chunk.stats) {
        const size_t length = std::strlen(entry + 1);
        visit(std::string_view(entry + 1, length), static_cast<EntryKind>(*entry), stat);
        entry += length + 2;
      }
    };
    visit_chunk(first_);
    for (auto& chunk : more_) {
      visit_chunk(*chunk);
      chunk.reset();
    }
  }

 private:
  void Add(unsigned char type, const char* name, size_t length) {
    current_->Append(type, name, length);
    ++total_;
    if (current_ == &first_ ? total_ == kInlineEntries : current_->count == kChunkEntries) {
      NameChunk* full = current_;
      helpers_.Add([fd = fd_, full] { StatChunk(fd, *full); });
      current_ = more_.emplace_back(std::make_unique<NameChunk>()).get();
    }
  }

  const int fd_;
  const std::string& path_;
  NameChunk& first_ = FirstChunk();
  std::vector<std::unique_ptr<NameChunk>> more_;
  NameChunk* current_ = &first_;
  size_t total_ = 0;
  // Declared last: destroyed first, it waits for the tasks that use the chunks above.
  ListingHelperPool::Batch helpers_;
};

// Directories kept open for their subdirectories, across all scans: each holds a descriptor
// until its last subdirectory has been listed. A scan goes breadth first, so as many are kept as
// a level of the tree has directories with subdirectories still to list (about one in twenty of
// all directories); past the bound the rest are opened by their path.
std::atomic<int64_t> held_directories{0};
std::atomic<int64_t> held_directory_bound{0};

class HeldDirectory final : public OpenDirectory {
 public:
  explicit HeldDirectory(OwnedFd fd) : fd_(std::move(fd)) {}
  ~HeldDirectory() override { held_directories.fetch_sub(1, std::memory_order_relaxed); }
  int Get() const { return fd_.Get(); }

 private:
  OwnedFd fd_;
};

// Keeps `fd` open for its subdirectories unless the bound is reached.
std::shared_ptr<const OpenDirectory> Hold(OwnedFd& fd) {
  if (held_directories.fetch_add(1, std::memory_order_relaxed) >=
      held_directory_bound.load(std::memory_order_relaxed)) {
    held_directories.fetch_sub(1, std::memory_order_relaxed);
    return nullptr;
  }
  return std::make_shared<const HeldDirectory>(std::move(fd));
}

// Opens `path`, relative to its parent's descriptor where the parent was kept open: the kernel
// then resolves one name instead of every component of the path again.
OwnedFd OpenForListing(const std::string& path, int flags, const OpenDirectory* parent = nullptr) {
  flags |= O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  const auto* held = dynamic_cast<const HeldDirectory*>(parent);
  OwnedFd fd(held ? openat(held->Get(), path.c_str() + path.rfind('/') + 1, flags)
                  : open(path.c_str(), flags));
  if (!fd.Valid()) Fail(errno, "Cannot open directory", path);
  return fd;
}

// The status of the open directory `fd` itself, with its mount.
struct statx StatOpenDirectory(int fd, const std::string& path) {
  struct statx own;
  if (statx(fd, "", AT_EMPTY_PATH | kStatFlags, STATX_INO | STATX_MNT_ID, &own) != 0) {
    Fail(errno, "Cannot read directory", path);
  }
  return own;
}

// Lists the open directory `open`, which the listing keeps for its subdirectories. `own_status`
// is its status when the caller has read it.
DirectoryListing ListOpenDirectory(OwnedFd open, const std::string& path,
                                   const struct statx* own_status) {
  const int fd = open.Get();
  DirectoryReader reader(fd, path);
  reader.Read();

  // The directory's own mount tells mount points among its subdirectories, bind mounts of its
  // own file system too; most directories have none, so it is asked for only when a
  // subdirectory comes.
  bool mount_read = false;
  std::optional<uint64_t> own_mount;
  const auto mount = [&] {
    if (!mount_read) {
      own_mount = MountIdentity::Of(fd, own_status ? *own_status : StatOpenDirectory(fd, path));
      mount_read = true;
    }
    return own_mount;
  };

  std::vector<ListedFile> files;
  files.reserve(reader.EntryCount());
  std::vector<ListedDirectory> directories;
  reader.Drain([&](std::string_view name, EntryKind kind, const EntryStat& stat) {
    switch (kind) {
      case EntryKind::File:
        files.push_back({std::string(name), stat.value, std::nullopt, stat.last_modified});
        break;
      case EntryKind::HardLinkedFile:
        files.push_back({std::string(name), stat.value, stat.id, stat.last_modified});
        break;
      case EntryKind::Directory:
      case EntryKind::LinkedDirectory: {
        const bool link = kind == EntryKind::LinkedDirectory;
        std::optional<int64_t> volume;
        if (stat.mount && (link || stat.mount != mount())) {
          volume = static_cast<int64_t>(*stat.mount);
        }
        directories.push_back(
            {std::string(name), link, volume,
             DirectoryNode::Identity{stat.value, static_cast<uint64_t>(stat.id)}});
        break;
      }
      case EntryKind::UnreadableDirectory:
        directories.push_back({std::string(name), false, std::nullopt, std::nullopt});
        break;
      case EntryKind::Vanished:
        break;
      case EntryKind::Failed:
        Fail(static_cast<int>(stat.value), "Cannot read an entry of directory", path);
    }
  });
  std::shared_ptr<const OpenDirectory> kept = directories.empty() ? nullptr : Hold(open);
  return DirectoryListing(std::move(files), std::move(directories), /*names_unique=*/true,
                          std::move(kept));
}

}  // namespace

// Keeping directories open takes descriptors beyond the soft limit's usual 1,024, so the limit
// is raised to the hard one, as far as a million; half of it may be held for listings, the rest
// is left to everything else.
RealFileSystem::RealFileSystem() {
  constexpr rlim_t kCeiling = rlim_t{1} << 20;
  struct rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  const rlim_t wanted = std::min(limit.rlim_max, kCeiling);
  if (limit.rlim_cur < wanted) {
    limit.rlim_cur = wanted;
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) getrlimit(RLIMIT_NOFILE, &limit);
  }
  const auto bound = static_cast<int64_t>(std::min(limit.rlim_cur, kCeiling) / 2);
  held_directory_bound.store(bound, std::memory_order_relaxed);
  // The descriptor table of a process with several threads waits for an RCU grace period (some
  // milliseconds) each time it grows; growing it once now to what most scans keep open spares
  // the scan those waits. The table never shrinks, so this costs one wait per process.
  constexpr int64_t kPresized = 16384;
  const OwnedFd probe(open("/", O_PATH | O_CLOEXEC));
  if (probe.Valid()) {
    const int far =
        fcntl(probe.Get(), F_DUPFD_CLOEXEC, static_cast<int>(std::min(bound, kPresized)));
    if (far >= 0) close(far);
  }
}

DirectoryListing RealFileSystem::List(const std::string& path) const {
  return ListOpenDirectory(OpenForListing(path, 0), path, nullptr);
}

// The name was resolved again since the parent was listed: what it leads to now must be what
// that listing saw, or a directory replaced by a link meanwhile would show data from outside the
// scan as if it lay inside.
DirectoryListing RealFileSystem::ListSubdirectory(const std::string& path,
                                                  const ExpectedDirectory& expected) const {
  OwnedFd fd = OpenForListing(path, expected.IsSymlink ? 0 : O_NOFOLLOW, expected.Parent.get());
  if (!expected.Identity) return ListOpenDirectory(std::move(fd), path, nullptr);
  const struct statx own = StatOpenDirectory(fd.Get(), path);
  const DirectoryNode::Identity found{linux_stat::DeviceOf(own), own.stx_ino};
  if (found != *expected.Identity) {
    throw FileSystemError(
        FileSystemError::Kind::Io,
        "Cannot open directory '" + path + "': it is no longer the directory its parent listed");
  }
  return ListOpenDirectory(std::move(fd), path, &own);
}

std::optional<DirectoryNode::Identity> RealFileSystem::IdentifyDirectory(
    const std::string& path) const {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  return DirectoryNode::Identity{static_cast<int64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

}  // namespace tamsek
