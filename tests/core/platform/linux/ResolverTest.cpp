#include <sys/stat.h>

#include <gtest/gtest.h>

#include "TempTree.h"
#include "platform/FileStatResolver.h"
#include "platform/RealFileSystem.h"
#include "platform/VolumeIdResolver.h"

namespace tamsek {
namespace {

using ResolverTest = testing::TempTree;

TEST_F(ResolverTest, VolumeIdIsEqualWithinAVolumeAndDiffersAcross) {
  MakeDir("a");
  MakeDir("b");
  const std::optional<int64_t> a = VolumeIdResolver::Resolve(Path("a"));
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(a, VolumeIdResolver::Resolve(Path("b")));
  EXPECT_EQ(a, VolumeIdResolver::Resolve(root_));
  EXPECT_NE(a, VolumeIdResolver::Resolve("/proc"));
  EXPECT_EQ(VolumeIdResolver::Resolve(Path("missing")), std::nullopt);
}

TEST_F(ResolverTest, BindMountIsAVolumeOfItsOwn) {
  MakeDir("source");
  MakeDir("bound");
  if (!MountBind("source", "bound")) GTEST_SKIP() << "this process may not bind-mount (needs root)";
  EXPECT_EQ(Stat("bound").st_dev, Stat("source").st_dev);
  ASSERT_TRUE(VolumeIdResolver::Resolve(Path("bound")).has_value());
  EXPECT_NE(VolumeIdResolver::Resolve(Path("bound")), VolumeIdResolver::Resolve(Path("source")));
}

TEST_F(ResolverTest, VolumeIdFollowsLinks) {
  MakeSymlink("/proc", "to-proc");
  EXPECT_EQ(VolumeIdResolver::Resolve(Path("to-proc")), VolumeIdResolver::Resolve("/proc"));
}

TEST_F(ResolverTest, IdentifyDirectoryGivesDeviceAndInode) {
  MakeDir("d");
  MakeSymlink("d", "to-d");
  const struct stat st = Stat("d");
  const DirectoryNode::Identity expected{static_cast<int64_t>(st.st_dev),
                                         static_cast<uint64_t>(st.st_ino)};
  const RealFileSystem file_system;
  EXPECT_EQ(file_system.IdentifyDirectory(Path("d")), expected);
  // The link is followed, so both paths yield the target's identity and not the inode of the link.
  EXPECT_EQ(file_system.IdentifyDirectory(Path("to-d")), expected);
  EXPECT_EQ(file_system.IdentifyDirectory(Path("missing")), std::nullopt);
}

TEST_F(ResolverTest, FileStatGivesInodeAndCountedSize) {
  MakeFile("dense", std::string(10'000, 'x'));
  MakeFile("sparse", "x");
  ASSERT_EQ(truncate(Path("sparse").c_str(), 1 << 20), 0);

  EXPECT_EQ(FileStatResolver::ResolveFile(Path("dense"), 0),
            (FileStat{static_cast<int64_t>(Lstat("dense").st_ino), 10'000}));
  const struct stat sparse = Lstat("sparse");
  const FileStat resolved = FileStatResolver::ResolveFile(Path("sparse"), 0);
  EXPECT_EQ(resolved.FileId, static_cast<int64_t>(sparse.st_ino));
  // The length is 1,048,576. With 8 blocks allocated the result is 4096; the minimum keeps the
  // test valid where the file system allocates the hole too.
  EXPECT_EQ(resolved.SizeBytes,
            std::min<int64_t>(1 << 20, static_cast<int64_t>(sparse.st_blocks) * 512));
  EXPECT_EQ(FileStatResolver::ResolveFile(Path("missing"), 0), FileStat{});
}

}  // namespace
}  // namespace tamsek
