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
#include <mutex>
#include <string_view>
#include <system_error>
#include <vector>

#include "model/Timestamp.h"
#include "platform/linux/LinuxStat.h"
#include "platform/linux/ListingHelperPool.h"
#include "platform/linux/MountIdentity.h"
#include "platform/linux/MountParents.h"
#include "platform/linux/OwnedFd.h"

namespace tamsek {

namespace {

constexpr size_t kDirentBufferBytes = 64 * 1024;
// The listing thread asks for the status of a directory's entries itself once it has read them
// all, unless there are more than this many: then they go to the helper pool in chunks while the
// rest of the names are still being read. Kept small, as every thread keeps the first chunk it
// fills between listings: at 4,096 the scan workers held some 4 MiB of it on a whole disk.
constexpr size_t kInlineEntries = 256;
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

// The path of the directory being listed, spelt only where a message or an open by path needs
// it: spelling a node's path costs the node's depth. Used by the listing thread alone.
class ListingPath {
 public:
  explicit ListingPath(const std::string& path) : path_(&path) {}
  explicit ListingPath(const DirectoryNode& node) : node_(&node) {}

  const std::string& Get() const {
    if (path_ == nullptr) {
      spelt_ = node_->FullPath();
      path_ = &spelt_;
    }
    return *path_;
  }
  // The last component, for opening it relative to its parent.
  const char* Name() const {
    return node_ != nullptr ? node_->NameCStr() : path_->c_str() + path_->rfind('/') + 1;
  }

 private:
  const DirectoryNode* node_ = nullptr;
  mutable const std::string* path_ = nullptr;
  mutable std::string spelt_;
};

[[noreturn]] void Fail(int error, std::string_view action, const ListingPath& path) {
  throw FileSystemError(
      linux_stat::ErrorKindOf(error),
      std::string(action) + " '" + path.Get() + "': " + std::system_category().message(error));
}

enum class EntryKind : uint8_t {
  File,
  HardLinkedFile,
  Directory,
  LinkedDirectory,
  // A directory by its directory entry whose status may not be read (another user's FUSE mount,
  // say): listing it will report the refusal at its own path.
  UnreadableDirectory,
  // A directory by its directory entry, in a directory that holds no mount point: its status is
  // read once it is opened for listing.
  UnstatedDirectory,
  Vanished,
  Failed
};

// What the status call found besides the kind. `value` is the counted size of a file, the device
// of a directory and the error of a failed entry; `id` the inode of a directory or a file (until
// the status is asked, the inode its directory entry gives); `mount` the mount a directory lies on.
struct EntryStat {
  int64_t value = 0;
  int64_t id = 0;
  Timestamp last_modified;
  std::optional<uint64_t> mount;
};

// Entries as read, back to back: a leading byte, which holds the directory-entry type until the
// status is asked and the EntryKind after, the name's length (two bytes: a directory entry's
// record length is two bytes) and the NUL-terminated name; then their status. Kept compact: a
// very large directory holds all its chunks and its listing at once.
struct NameChunk {
  static constexpr size_t kHead = 3;

  std::string entries;
  size_t count = 0;
  std::vector<EntryStat> stats;
  // An entry read as no directory proved one: the directory changed while it was listed.
  bool changed = false;

  void Append(unsigned char type, uint64_t inode, const char* name, uint16_t length) {
    const char head[kHead] = {static_cast<char>(type), static_cast<char>(length & 0xff),
                              static_cast<char>(length >> 8)};
    entries.append(head, kHead);
    entries.append(name, length + size_t{1});
    stats.emplace_back().id = static_cast<int64_t>(inode);
    ++count;
  }

  // Calls visit(leading byte, name, status) for each entry in reading order.
  template <typename Visit>
  void ForEach(Visit&& visit) {
    char* entry = entries.data();
    for (EntryStat& stat : stats) {
      const size_t length = static_cast<unsigned char>(entry[1]) |
                            static_cast<size_t>(static_cast<unsigned char>(entry[2])) << 8;
      visit(*entry, std::string_view(entry + kHead, length), stat);
      entry += kHead + length + 1;
    }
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

// Asks the status of every entry, but of directories by their entry type where `unstated_dirs`.
void StatChunk(int dir_fd, bool unstated_dirs, NameChunk& chunk) {
  chunk.ForEach([&](char& lead, std::string_view name, EntryStat& stat) {
    const auto type = static_cast<unsigned char>(lead);
    if (unstated_dirs && type == DT_DIR) {
      lead = static_cast<char>(EntryKind::UnstatedDirectory);
      return;
    }
    const EntryKind kind = StatEntry(dir_fd, type, name.data(), stat);
    chunk.changed |= unstated_dirs && kind == EntryKind::Directory && type != DT_UNKNOWN;
    lead = static_cast<char>(kind);
  });
}

// Asks the status of the directories StatChunk took by their entry type.
void StatUnstated(int dir_fd, NameChunk& chunk) {
  chunk.ForEach([&](char& lead, std::string_view name, EntryStat& stat) {
    if (static_cast<EntryKind>(lead) == EntryKind::UnstatedDirectory) {
      lead = static_cast<char>(StatEntry(dir_fd, DT_DIR, name.data(), stat));
    }
  });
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
  chunk.stats.clear();
  chunk.count = 0;
  chunk.changed = false;
  return chunk;
}

// Reads a whole directory and asks every entry's status, in chunks that go to the helpers once
// the directory proves very large, so that reading the names and asking for their status overlap.
class DirectoryReader {
 public:
  // Directories among the entries are taken by their entry type where `unstated_dirs`.
  DirectoryReader(int fd, const ListingPath& path, bool unstated_dirs)
      : fd_(fd), path_(path), unstated_dirs_(unstated_dirs) {}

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
          uint64_t inode = 0;
          std::memcpy(&inode, record, sizeof inode);
          // Shorter than its record, whose length is two bytes.
          Add(static_cast<unsigned char>(record[kDirentTypeOffset]), inode, name,
              static_cast<uint16_t>(strnlen(name, length - kDirentNameOffset)));
        }
      }
    }
    StatChunk(fd_, unstated_dirs_, *current_);
    helpers_.Wait();
    // Entries that changed their kind while the directory was read: what its directory entries
    // said of the others is no better, so they are asked too, as in a directory that may hold a
    // mount point (then each is checked against its status when it is opened).
    if (unstated_dirs_ && Changed()) {
      unstated_dirs_ = false;
      StatUnstated(fd_, first_);
      for (const auto& chunk : more_) StatUnstated(fd_, *chunk);
    }
  }

  // Whether the directories among the entries were taken by their entry type.
  bool UnstatedDirs() const { return unstated_dirs_; }

  size_t EntryCount() const { return total_; }
  // The entries that may be directories, by their entry type.
  size_t DirectoryCountAtMost() const { return maybe_directories_; }

  // Visits every entry with its kind and status, in reading order, once, after Read. Each chunk
  // is freed when visited, so that its memory serves what is built from it.
  template <typename Visit>
  void Drain(Visit&& visit) {
    const auto visit_chunk = [&](NameChunk& chunk) {
      chunk.ForEach([&](char lead, std::string_view name, const EntryStat& stat) {
        visit(name, static_cast<EntryKind>(lead), stat);
      });
    };
    visit_chunk(first_);
    for (auto& chunk : more_) {
      visit_chunk(*chunk);
      chunk.reset();
    }
  }

 private:
  bool Changed() const {
    return first_.changed || std::any_of(more_.begin(), more_.end(),
                                         [](const auto& chunk) { return chunk->changed; });
  }

  void Add(unsigned char type, uint64_t inode, const char* name, uint16_t length) {
    current_->Append(type, inode, name, length);
    ++total_;
    if (type == DT_DIR || type == DT_LNK || type == DT_UNKNOWN) ++maybe_directories_;
    if (current_ == &first_ ? total_ == kInlineEntries : current_->count == kChunkEntries) {
      NameChunk* full = current_;
      helpers_.Add([fd = fd_, unstated = unstated_dirs_, full] { StatChunk(fd, unstated, *full); });
      current_ = more_.emplace_back(std::make_unique<NameChunk>()).get();
      current_->stats.reserve(kChunkEntries);
    }
  }

  const int fd_;
  const ListingPath& path_;
  bool unstated_dirs_;
  NameChunk& first_ = FirstChunk();
  std::vector<std::unique_ptr<NameChunk>> more_;
  NameChunk* current_ = &first_;
  size_t total_ = 0;
  size_t maybe_directories_ = 0;
  // Declared last: destroyed first, it waits for the tasks that use the chunks above.
  ListingHelperPool::Batch helpers_;
};

// Directories kept open for their subdirectories, across all scans: each holds a descriptor
// until its last subdirectory has been listed. A scan goes breadth first, so as many are kept as
// a level of the tree has directories with subdirectories still to list (about one in twenty of
// all directories); past the bound the rest are opened by their path.
std::atomic<int64_t> held_directories{0};
std::atomic<int64_t> held_directory_bound{0};

// A listed directory as the opening of its subdirectories needs it: its descriptor, kept while
// the bound allows, and its mount where it left its subdirectories' status to their opening.
class ListedParent final : public OpenDirectory {
 public:
  ListedParent(OwnedFd held, std::optional<uint64_t> mount) : fd_(std::move(held)), mount_(mount) {}
  ~ListedParent() override {
    if (fd_.Valid()) held_directories.fetch_sub(1, std::memory_order_relaxed);
  }
  // -1 where it was not kept open.
  int Fd() const { return fd_.Get(); }
  // The mount every subdirectory listed without its status must lie on.
  const std::optional<uint64_t>& Mount() const { return mount_; }

 private:
  OwnedFd fd_;
  std::optional<uint64_t> mount_;
};

// What the subdirectories of a listing need of it: `fd` unless the bound is reached, and the
// mount they must lie on, if any; none when neither is kept.
std::shared_ptr<const OpenDirectory> Hold(OwnedFd& fd, std::optional<uint64_t> mount) {
  if (held_directories.fetch_add(1, std::memory_order_relaxed) >=
      held_directory_bound.load(std::memory_order_relaxed)) {
    held_directories.fetch_sub(1, std::memory_order_relaxed);
    if (!mount) return nullptr;
    return std::make_shared<const ListedParent>(OwnedFd(), mount);
  }
  return std::make_shared<const ListedParent>(std::move(fd), mount);
}

// Opens `path`, relative to its parent's descriptor where the parent was kept open: the kernel
// then resolves one name instead of every component of the path again.
OwnedFd OpenForListing(const ListingPath& path, int flags, const ListedParent* parent = nullptr) {
  flags |= O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  OwnedFd fd(parent != nullptr && parent->Fd() >= 0 ? openat(parent->Fd(), path.Name(), flags)
                                                    : open(path.Get().c_str(), flags));
  if (!fd.Valid()) Fail(errno, "Cannot open directory", path);
  return fd;
}

// The status of the open directory `fd` itself, with its mount.
struct statx StatOpenDirectory(int fd, const ListingPath& path) {
  struct statx own;
  if (statx(fd, "", AT_EMPTY_PATH | kStatFlags, STATX_INO | STATX_MNT_ID, &own) != 0) {
    Fail(errno, "Cannot read directory", path);
  }
  return own;
}

// Lists the open directory `open`, which the listing keeps for its subdirectories; `own` is its
// status. Where it holds no mount point, its subdirectories are taken by their entry type and
// each is checked for lying on its mount when it is opened, which spares a status call for each.
DirectoryListing ListOpenDirectory(OwnedFd open, const ListingPath& path, const struct statx& own,
                                   const MountParents& mount_parents) {
  const int fd = open.Get();
  const bool unstated_dirs = (own.stx_mask & STATX_MNT_ID) != 0 &&
                             !mount_parents.MayHoldMountPoint(linux_stat::IdentityOf(own));
  DirectoryReader reader(fd, path, unstated_dirs);
  reader.Read();

  // The directory's own mount tells mount points among its subdirectories, bind mounts of its
  // own file system too; most directories have none, so it is asked for only when a
  // subdirectory comes.
  bool mount_read = false;
  std::optional<uint64_t> own_mount;
  const auto mount = [&] {
    if (!mount_read) {
      own_mount = MountIdentity::Of(fd, own);
      mount_read = true;
    }
    return own_mount;
  };

  std::vector<ListedFile> files;
  files.reserve(reader.EntryCount());
  std::vector<ListedDirectory> directories;
  directories.reserve(reader.DirectoryCountAtMost());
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
      case EntryKind::UnstatedDirectory:
        // Not a mount point, so on its parent's device, with the inode its entry gives.
        directories.push_back(
            {std::string(name), false, std::nullopt,
             DirectoryNode::Identity{linux_stat::DeviceOf(own), static_cast<uint64_t>(stat.id)}});
        break;
      case EntryKind::UnreadableDirectory:
        directories.push_back({std::string(name), false, std::nullopt, std::nullopt});
        break;
      case EntryKind::Vanished:
        break;
      case EntryKind::Failed:
        Fail(static_cast<int>(stat.value), "Cannot read an entry of directory", path);
    }
  });
  std::shared_ptr<const OpenDirectory> kept =
      directories.empty() ? nullptr : Hold(open, reader.UnstatedDirs() ? mount() : std::nullopt);
  DirectoryListing listing(std::move(files), std::move(directories), /*names_unique=*/true,
                           std::move(kept));
  listing.SetOwnIdentity(linux_stat::IdentityOf(own));
  return listing;
}

// Whether the open directory of status `own` is what its parent's listing saw. Where the listing
// took its subdirectories by their entry type, one on the parent's mount (a mount made there
// since would show another file system's data as the parent's; the entry's inode is not
// compared, as some file systems give another one there than the directory's own); else the
// directory of the identity the listing saw, where it saw one.
bool IsWhatItsParentListed(const struct statx& own, const ExpectedDirectory& expected,
                           const ListedParent* parent) {
  if (!expected.IsSymlink && parent != nullptr && parent->Mount()) {
    return (own.stx_mask & STATX_MNT_ID) != 0 && own.stx_mnt_id == *parent->Mount();
  }
  return !expected.Identity || linux_stat::IdentityOf(own) == *expected.Identity;
}

// The name was resolved again since the parent was listed: what it leads to now must be what
// that listing saw, or a directory replaced by a link meanwhile would show data from outside the
// scan as if it lay inside.
DirectoryListing ListListedDirectory(const ListingPath& path, const ExpectedDirectory& expected,
                                     const MountParents& mount_parents) {
  const auto* parent = dynamic_cast<const ListedParent*>(expected.Parent.get());
  OwnedFd fd = OpenForListing(path, expected.IsSymlink ? 0 : O_NOFOLLOW, parent);
  const struct statx own = StatOpenDirectory(fd.Get(), path);
  if (!IsWhatItsParentListed(own, expected, parent)) {
    throw FileSystemError(FileSystemError::Kind::Io,
                          "Cannot open directory '" + path.Get() +
                              "': it is no longer the directory its parent listed");
  }
  return ListOpenDirectory(std::move(fd), path, own, mount_parents);
}

}  // namespace

// The mount table, read by the first listing.
struct RealFileSystem::ScanWide {
  const tamsek::MountParents& MountParents() {
    std::call_once(read_, [this] { mount_parents_ = tamsek::MountParents::Read(); });
    return mount_parents_;
  }

 private:
  std::once_flag read_;
  tamsek::MountParents mount_parents_;
};

// Keeping directories open takes descriptors beyond the soft limit's usual 1,024, so the limit
// is raised to the hard one, as far as a million; half of it may be held for listings, the rest
// is left to everything else.
RealFileSystem::RealFileSystem() : scan_wide_(std::make_shared<ScanWide>()) {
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
  const ListingPath listing_path(path);
  OwnedFd fd = OpenForListing(listing_path, 0);
  const struct statx own = StatOpenDirectory(fd.Get(), listing_path);
  return ListOpenDirectory(std::move(fd), listing_path, own, scan_wide_->MountParents());
}

DirectoryListing RealFileSystem::ListSubdirectory(const std::string& path,
                                                  const ExpectedDirectory& expected) const {
  return ListListedDirectory(ListingPath(path), expected, scan_wide_->MountParents());
}

DirectoryListing RealFileSystem::ListSubdirectoryNode(const DirectoryNode& node,
                                                      const ExpectedDirectory& expected) const {
  return ListListedDirectory(ListingPath(node), expected, scan_wide_->MountParents());
}

std::optional<DirectoryNode::Identity> RealFileSystem::IdentifyDirectory(
    const std::string& path) const {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  return DirectoryNode::Identity{static_cast<int64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

}  // namespace tamsek
