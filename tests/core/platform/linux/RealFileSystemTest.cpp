#include "platform/RealFileSystem.h"

#include <dirent.h>
#include <grp.h>
#include <sys/wait.h>

#include <algorithm>
#include <functional>
#include <future>
#include <iomanip>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TempTree.h"
#include "platform/VolumeIdResolver.h"
#include "support/CaseName.h"

namespace tamsek {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAreArray;

// The result points into the listing, so the caller must keep the listing in a variable for as
// long as it uses the pointer. A name that is not there gives null.
const ListedFile* FindFile(const DirectoryListing& listing, std::string_view name) {
  for (const ListedFile& file : listing.Files()) {
    if (file.Name == name) return &file;
  }
  return nullptr;
}

const ListedDirectory* FindDirectory(const DirectoryListing& listing, std::string_view name) {
  for (const ListedDirectory& directory : listing.Directories()) {
    if (directory.Name == name) return &directory;
  }
  return nullptr;
}

std::vector<std::string> FileNames(const DirectoryListing& listing) {
  std::vector<std::string> names;
  for (const ListedFile& file : listing.Files()) names.push_back(file.Name);
  return names;
}

std::vector<std::string> DirectoryNames(const DirectoryListing& listing) {
  std::vector<std::string> names;
  for (const ListedDirectory& directory : listing.Directories()) names.push_back(directory.Name);
  return names;
}

DirectoryNode::Identity IdentityOf(const struct stat& st) {
  return {static_cast<int64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

// The kind of error List threw, or none when it returned.
std::optional<FileSystemError::Kind> ListError(const std::string& path) {
  // Only FileSystemError becomes a value. Another exception type passes through and fails the
  // calling test.
  try {
    RealFileSystem().List(path);
  } catch (const FileSystemError& error) {
    return error.ErrorKind();
  }
  return std::nullopt;
}

class RealFileSystemTest : public testing::TempTree {
 protected:
  // An empty path lists the root of the tree itself. Each call uses a new RealFileSystem object,
  // so no member state carries over from one listing to the next.
  DirectoryListing List(std::string_view relative = {}) const {
    return RealFileSystem().List(relative.empty() ? root_ : Path(relative));
  }
};

TEST_F(RealFileSystemTest, EmptyDirectoryHasNoEntries) {
  const DirectoryListing listing = List();
  EXPECT_THAT(listing.Files(), IsEmpty());
  EXPECT_THAT(listing.Directories(), IsEmpty());
  EXPECT_TRUE(listing.NamesUnique());
}

TEST_F(RealFileSystemTest, ListsNamesWithAnyBytesAndHiddenEntries) {
  // Linux allows every byte in a name except the slash and the zero byte, and common file systems
  // allow up to 255 bytes. The bytes \xff\xfe are not valid UTF-8, so equality shows that names
  // come back unconverted.
  const std::vector<std::string> names = {
      "with blank",          "new\nline", "invalid \xff\xfe utf-8",
      std::string(255, 'n'), ".hidden",   "\xc3\xa9t\xc3\xa9"};
  for (const std::string& name : names) MakeFile(name, "x");
  MakeDir(".hidden-dir");
  MakeDir("sub dir \xff");

  const DirectoryListing listing = List();
  EXPECT_THAT(FileNames(listing), UnorderedElementsAreArray(names));
  EXPECT_THAT(DirectoryNames(listing), UnorderedElementsAreArray({".hidden-dir", "sub dir \xff"}));
  for (const ListedFile& file : listing.Files()) EXPECT_EQ(file.SizeBytes, 1) << file.Name;
}

TEST_F(RealFileSystemTest, OrdinarySubdirectoryHasIdentityButNoVolume) {
  MakeDir("sub");
  const DirectoryListing listing = List();
  EXPECT_EQ(listing.OwnIdentity(), IdentityOf(Stat("")));
  ASSERT_EQ(listing.Directories().size(), 1u);
  const ListedDirectory& sub = listing.Directories()[0];
  EXPECT_FALSE(sub.IsSymlink);
  EXPECT_EQ(sub.VolumeId, std::nullopt);
  EXPECT_EQ(sub.Identity, IdentityOf(Stat("sub")));
  EXPECT_EQ(sub.Identity, RealFileSystem().IdentifyDirectory(Path("sub")));
}

TEST_F(RealFileSystemTest, FileCarriesModificationTime) {
  MakeFile("dated", "abc");
  // UTIME_OMIT leaves the access time alone. The half second, 500,000,000 ns, must survive as
  // 5,000,000 ticks, so a tick is 100 ns and the fraction may not be dropped.
  const struct timespec times[2] = {{0, UTIME_OMIT}, {1'000'000'000, 500'000'000}};
  ASSERT_EQ(utimensat(AT_FDCWD, Path("dated").c_str(), times, 0), 0);
  const DirectoryListing listing = List();
  const ListedFile* file = FindFile(listing, "dated");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->LastModified.ticks,
            Timestamp::kUnixEpochTicks + 1'000'000'000 * Timestamp::kTicksPerSecond + 5'000'000);
}

TEST_F(RealFileSystemTest, HardLinksShareFileIdAndSingleLinksHaveNone) {
  MakeDir("a");
  MakeDir("b");
  MakeFile("a/linked", "12345");
  MakeFile("a/single", "12345");
  // The second name raises the link count of the inode to 2, which is what makes a file id appear.
  // The file "single" keeps a count of 1 and gets none, although its size and contents are the
  // same.
  ASSERT_EQ(link(Path("a/linked").c_str(), Path("b/other name").c_str()), 0);

  const DirectoryListing a = List("a");
  const DirectoryListing b = List("b");
  const ListedFile* linked = FindFile(a, "linked");
  const ListedFile* other = FindFile(b, "other name");
  const ListedFile* single = FindFile(a, "single");
  ASSERT_TRUE(linked && other && single);
  EXPECT_EQ(linked->FileId, static_cast<int64_t>(Lstat("a/linked").st_ino));
  EXPECT_EQ(other->FileId, linked->FileId);
  EXPECT_EQ(single->FileId, std::nullopt);
}

TEST_F(RealFileSystemTest, SymbolicLinksToDirectoriesAreDirectoriesAndOthersAreFiles) {
  MakeDir("target");
  MakeFile("target-file", "0123456789");
  MakeSymlink("target", "to-dir");
  MakeSymlink(Path("target"), "to-dir-absolute");
  MakeSymlink("target-file", "to-file");
  MakeSymlink("missing", "dangling");
  MakeSymlink("loop", "loop");

  const DirectoryListing listing = List();
  for (const char* name : {"to-dir", "to-dir-absolute"}) {
    const ListedDirectory* link = FindDirectory(listing, name);
    ASSERT_NE(link, nullptr) << name;
    EXPECT_TRUE(link->IsSymlink);
    EXPECT_EQ(link->VolumeId, VolumeIdResolver::Resolve(Path("target")));
    EXPECT_EQ(link->Identity, IdentityOf(Stat("target")));
  }
  for (const char* name : {"to-file", "dangling", "loop"}) {
    const ListedFile* link = FindFile(listing, name);
    ASSERT_NE(link, nullptr) << name;
    EXPECT_EQ(link->SizeBytes, Lstat(name).st_size) << name;
  }
  EXPECT_EQ(FindFile(listing, "to-file")->SizeBytes, 11);  // the length of "target-file"
  EXPECT_FALSE(FindDirectory(listing, "target")->IsSymlink);
}

TEST_F(RealFileSystemTest, FifoIsAFileOfItsOwnLength) {
  // Opening a FIFO for reading normally blocks until a writer appears, and there is none here, so
  // the listing has to manage without such an open.
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0644), 0);
  const DirectoryListing listing = List();
  const ListedFile* pipe = FindFile(listing, "pipe");
  ASSERT_NE(pipe, nullptr);
  EXPECT_EQ(pipe->SizeBytes, 0);
}

// One file to create and the size rule expected for it: either its length or the space allocated
// to it.
struct SizeCase {
  const char* name;
  int64_t written;  // bytes written at the start
  int64_t length;   // the length the file is then truncated to
  bool counts_allocated;
};
// GoogleTest finds this overload by argument type and prints the case name instead of the bytes of
// the struct.
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class SizeRuleTest : public RealFileSystemTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SizeRuleTest, CountsLengthOrAllocatedSize) {
  const SizeCase& c = GetParam();
  MakeFile("f", std::string(static_cast<size_t>(c.written), 'x'));
  // Truncating beyond the written bytes extends the file with a hole that normally takes no space.
  // SparseMebibyte writes 1 byte and ends with a length of 1,048,576.
  ASSERT_EQ(truncate(Path("f").c_str(), c.length), 0);
  const struct stat st = Lstat("f");
  // The unit of st_blocks is 512 bytes whatever the block size of the file system, so 8 blocks
  // mean 4096 bytes.
  const int64_t allocated = static_cast<int64_t>(st.st_blocks) * 512;
  if (c.counts_allocated && allocated >= c.length) {
    GTEST_SKIP() << "this file system allocated the whole sparse file";
  }

  const DirectoryListing listing = List();
  const ListedFile* file = FindFile(listing, "f");
  ASSERT_NE(file, nullptr);
  // Allocation counts only where it is smaller than the length. Dense has 100,000 bytes, which
  // fill 25 blocks of 4096 or 102,400 bytes on a typical disk, and is still counted as 100,000.
  EXPECT_EQ(file->SizeBytes, c.counts_allocated ? allocated : c.length);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SizeRuleTest,
                         ::testing::Values(SizeCase{"Tiny", 10, 10, false},
                                           SizeCase{"TinyHole", 0, 4000, false},
                                           SizeCase{"HoleAtInlineLimit", 0, 4096, false},
                                           SizeCase{"HoleAboveInlineLimit", 0, 4097, true},
                                           SizeCase{"SparseMebibyte", 1, 1 << 20, true},
                                           SizeCase{"Dense", 100'000, 100'000, false}),
                         testing::CaseName());

TEST_F(RealFileSystemTest, MountPointGetsItsOwnVolume) {
  MakeDir("mnt");
  MakeDir("plain");
  if (!MountTmpfs("mnt")) GTEST_SKIP() << "cannot mount a tmpfs (needs root)";
  const DirectoryListing listing = List();

  const ListedDirectory* mnt = FindDirectory(listing, "mnt");
  ASSERT_NE(mnt, nullptr);
  EXPECT_FALSE(mnt->IsSymlink);
  ASSERT_TRUE(mnt->VolumeId.has_value());
  // The id has to be that of the mounted file system, not of the directory it covers, which is on
  // the same volume as the root.
  EXPECT_EQ(mnt->VolumeId, VolumeIdResolver::Resolve(Path("mnt")));
  EXPECT_NE(mnt->VolumeId, VolumeIdResolver::Resolve(root_));
  EXPECT_EQ(FindDirectory(listing, "plain")->VolumeId, std::nullopt);
}

// The mount table is read once, by the first listing; a file system mounted on a subdirectory
// after that must not be listed as if it were the directory below it.
TEST_F(RealFileSystemTest, AMountMadeAfterTheTableWasReadIsRefused) {
  MakeDir("late");
  MakeFile("late/underneath", "x");
  const RealFileSystem file_system;
  const DirectoryListing listing = file_system.List(root_);
  const ListedDirectory* late = FindDirectory(listing, "late");
  ASSERT_NE(late, nullptr);
  if (!MountTmpfs("late")) GTEST_SKIP() << "cannot mount a tmpfs (needs root)";
  try {
    file_system.ListSubdirectory(Path("late"),
                                 ExpectedDirectory{false, late->Identity, listing.Open()});
    ADD_FAILURE() << "the mounted file system was listed";
  } catch (const FileSystemError& error) {
    EXPECT_EQ(error.ErrorKind(), FileSystemError::Kind::Io);
    EXPECT_THAT(error.what(), ::testing::HasSubstr("no longer the directory its parent listed"));
  }
}

// Large directories are listed in chunks; each size below ends them at another boundary.
class LargeDirectoryTest : public RealFileSystemTest, public ::testing::WithParamInterface<int> {};

TEST_P(LargeDirectoryTest, IsListedCompletelyInEnumerationOrder) {
  const int file_count = GetParam();
  MakeDir("large");
  // Where it can, the test builds the directory in memory: a disk makes it slow to create.
  MountTmpfs("large");
  // The descriptor is opened after the mount attempt; opened earlier, it would refer to the
  // covered directory and the files would not appear under the path. If mounting fails, the same
  // steps run on the underlying disk.
  const int dir_fd = open(Path("large").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(dir_fd, 0);
  int64_t expected_bytes = 0;
  for (int i = 0; i < file_count; ++i) {
    const std::string name = "file-" + std::to_string(i);
    const int fd = openat(dir_fd, name.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    // One file in a thousand gets 3 bytes, so 4095 files give 5 such files and 15 bytes, and
    // 100,000 give 300 bytes. The sum checks that sizes were read as well as names.
    if (i % 1000 == 0) {
      ASSERT_EQ(write(fd, "abc", 3), 3);
      expected_bytes += 3;
    }
    close(fd);
  }
  // These come on top of the file count, so 4095 files make a directory of 4100 entries besides
  // "." and "..".
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(mkdirat(dir_fd, ("dir-" + std::to_string(i)).c_str(), 0755), 0);
  }
  close(dir_fd);

  std::vector<std::string> file_order;
  std::vector<std::string> directory_order;
  // The order readdir gives is the reference. Nothing changes the directory between this pass and
  // the listings, so they are expected to meet the entries in the same order.
  DIR* dir = opendir(Path("large").c_str());
  ASSERT_NE(dir, nullptr);
  while (const dirent* entry = readdir(dir)) {
    // The name is copied because the next readdir call may overwrite the entry.
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    (name.starts_with("dir-") ? directory_order : file_order).push_back(name);
  }
  closedir(dir);

  // Several listings at once share the helper threads.
  std::vector<std::future<DirectoryListing>> listings;
  // The explicit async policy starts each listing on its own thread. The default policy may defer
  // the work until get(), which would run the listings one after another.
  for (int i = 0; i < 3; ++i) {
    listings.push_back(std::async(std::launch::async, [this] { return List("large"); }));
  }
  for (auto& future : listings) {
    const DirectoryListing listing = future.get();
    ASSERT_EQ(listing.Files().size(), static_cast<size_t>(file_count));
    // A plain comparison keeps a failure message from printing up to 100,000 names, as a container
    // matcher could.
    EXPECT_TRUE(FileNames(listing) == file_order);
    EXPECT_THAT(DirectoryNames(listing), ElementsAreArray(directory_order));
    int64_t bytes = 0;
    for (const ListedFile& file : listing.Files()) bytes += file.SizeBytes;
    EXPECT_EQ(bytes, expected_bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, LargeDirectoryTest,
                         ::testing::Values(4095, 4096, 4097, 5120, 100'000));

struct ErrorCase {
  const char* name;
  const char* relative;
};
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class ListErrorTest : public RealFileSystemTest, public ::testing::WithParamInterface<ErrorCase> {};

// Each case gets the same tree, and only the path listed differs. The directory "removed" is
// created and deleted again, so its path is well formed but leads nowhere.
TEST_P(ListErrorTest, IsAnIoError) {
  MakeFile("file", "x");
  MakeSymlink("loop", "loop");
  MakeDir("removed");
  ASSERT_EQ(rmdir(Path("removed").c_str()), 0);
  EXPECT_EQ(ListError(Path(GetParam().relative)), FileSystemError::Kind::Io);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ListErrorTest,
    ::testing::Values(ErrorCase{"Vanished", "removed"}, ErrorCase{"NamesAFile", "file"},
                      ErrorCase{"BelowAFile", "file/sub"}, ErrorCase{"LinkLoop", "loop"},
                      ErrorCase{"NameTooLong",
                                "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
                                "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
                                "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
                                "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
                                "nnnnnnnnnnnnnnnn"}),
    testing::CaseName());

// Root reads every directory: refusals are tried as nobody, in a child process that exits with
// what `check` returns. Without root the test runs `check` itself.
class UnprivilegedTest : public RealFileSystemTest {
 protected:
  // The checks return 0 or 1, so this value cannot be mistaken for a result. It must stay below
  // 256 because only the low 8 bits of an exit status reach the parent.
  static constexpr int kCannotDropRights = 100;

  void SetUp() override {
    RealFileSystemTest::SetUp();
    // The user nobody needs search permission here to reach anything below. Without it, a refusal
    // could come from the root of the tree instead of the directory under test.
    ASSERT_EQ(chmod(root_.c_str(), 0755), 0);
  }

  // Only the integer comes back from the child. Variables that `check` changes and GoogleTest
  // failures it records stay in the child's copy of memory, so checks must put their whole verdict
  // into the return value.
  static int RunUnprivileged(const std::function<int()>& check) {
    if (geteuid() != 0) return check();
    const pid_t child = fork();
    if (child == 0) {
      constexpr uid_t kNobody = 65534;
      // The groups go first and the user id last, because a process that has given up root may no
      // longer change its groups. Setting the real, effective and saved ids together leaves no
      // root id to return to.
      if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
          setresuid(kNobody, kNobody, kNobody) != 0) {
        _exit(kCannotDropRights);
      }
      int result = 1;
      try {
        result = check();
      } catch (...) {
      }
      // _exit runs no destructors or exit handlers, so the child does not tear down the fixture
      // that the parent still uses. After an exception the result is still 1.
      _exit(result);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal has no exit status and counts as failed.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
  }
};

class AccessDeniedTest : public UnprivilegedTest, public ::testing::WithParamInterface<mode_t> {};

// With mode 0444 the name "inside" can be read but its status cannot, and for a file that refuses
// the whole listing. A subdirectory in the same position is kept, as the last test shows.
TEST_P(AccessDeniedTest, UnreadableDirectoryIsAccessDenied) {
  MakeDir("locked");
  MakeFile("locked/inside", "x");
  // The user nobody falls under the last octal digit, so 0311 gives it 1, search only. When the
  // test runs without root, the owner's digit applies: 3, write and search, again without read.
  ASSERT_EQ(chmod(Path("locked").c_str(), GetParam()), 0);
  const std::string path = Path("locked");
  const int result = RunUnprivileged(
      [&] { return ListError(path) == FileSystemError::Kind::AccessDenied ? 0 : 1; });
  // The rights are restored before the skip or the final check, so the tree can be removed
  // whatever the outcome.
  ASSERT_EQ(chmod(path.c_str(), 0755), 0);
  if (result == kCannotDropRights) GTEST_SKIP() << "cannot switch to the user nobody";
  EXPECT_EQ(result, 0);
}

// No rights at all; search without read; read without search (the names can be read, their
// status cannot).
INSTANTIATE_TEST_SUITE_P(Modes, AccessDeniedTest, ::testing::Values(0000, 0311, 0444),
                         [](const ::testing::TestParamInfo<mode_t>& param_info) {
                           // GoogleTest wants unique names made of letters and digits. Octal with
                           // four places turns 0311 into "Mode0311" and zero into "Mode0000".
                           std::ostringstream name;
                           name << "Mode" << std::oct << std::setw(4) << std::setfill('0')
                                << param_info.param;
                           return name.str();
                         });

// A subdirectory whose status cannot be read is still listed, with the identity its directory
// entry gives, so that listing it reports the refusal at its own path, and the rest of its parent
// is kept.
TEST_F(UnprivilegedTest, SubdirectoryWithoutStatusIsStillListed) {
  MakeDir("names-only");
  MakeDir("names-only/sub");
  const DirectoryNode::Identity sub_identity = IdentityOf(Stat("names-only/sub"));
  ASSERT_EQ(chmod(Path("names-only").c_str(), 0444), 0);
  const std::string path = Path("names-only");
  const int result = RunUnprivileged([&] {
    const DirectoryListing listing = RealFileSystem().List(path);
    const bool listed = listing.Files().empty() && listing.Directories().size() == 1 &&
                        listing.Directories()[0] == ListedDirectory{"sub", false, {}, sub_identity};
    const bool refused = ListError(path + "/sub") == FileSystemError::Kind::AccessDenied;
    return listed && refused ? 0 : 1;
  });
  ASSERT_EQ(chmod(path.c_str(), 0755), 0);
  if (result == kCannotDropRights) GTEST_SKIP() << "cannot switch to the user nobody";
  EXPECT_EQ(result, 0);
}

}  // namespace
}  // namespace tamsek
