/*
 * Checks how a device name from the mount table is turned into a kind of drive. The fixture
 * replaces the system's files with a map and notes each path asked for, so the tests see both the
 * answer and the order of the lookups. The last test covers the steps that derive the names to
 * try, from the partition to its disk.
 */
#include "platform/linux/LinuxMediaKindResolver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

namespace tamsek {
namespace {

using ::testing::ElementsAre;

class LinuxMediaKindResolverTest : public ::testing::Test {
 protected:
  MediaKind Resolve(std::string_view device) {
    return LinuxMediaKindResolver::Resolve(device, [this](const std::string& path) {
      // The path is noted before the lookup, so misses are recorded too. The list is not cleared
      // between calls, so a test that checks it must do so before resolving again.
      read_.push_back(path);
      auto it = files_.find(path);
      return it == files_.end() ? std::nullopt : std::optional(it->second);
    });
  }

  std::map<std::string, std::string> files_;
  std::vector<std::string> read_;
};

TEST_F(LinuxMediaKindResolverTest, NvmeIsKnownByNameWithoutReading) {
  EXPECT_EQ(Resolve("/dev/nvme0n1p2"), MediaKind::Nvme);
  EXPECT_TRUE(read_.empty());
}

TEST_F(LinuxMediaKindResolverTest, PartitionIsDecidedByItselfThenByItsDisk) {
  files_["/sys/block/sda/queue/rotational"] = "1\n";
  EXPECT_EQ(Resolve("/dev/sda1"), MediaKind::Hdd);
  EXPECT_THAT(read_,
              ElementsAre("/sys/block/sda1/queue/rotational", "/sys/block/sda/queue/rotational"));
  // The partition's own figure now wins over the "1" of its disk, and the blanks around it do not
  // matter.
  files_["/sys/block/sda1/queue/rotational"] = " 0 ";
  EXPECT_EQ(Resolve("/dev/sda1"), MediaKind::Ssd);
  // A value other than 0 or 1 decides nothing, so the answer comes from the disk's "1" again.
  files_["/sys/block/sda1/queue/rotational"] = "2";
  EXPECT_EQ(Resolve("/dev/sda1"), MediaKind::Hdd);
}

TEST_F(LinuxMediaKindResolverTest, MmcPartitionFallsBackToItsDevice) {
  files_["/sys/block/mmcblk0/queue/rotational"] = "0";
  EXPECT_EQ(Resolve("/dev/mmcblk0p1"), MediaKind::Ssd);
}

TEST_F(LinuxMediaKindResolverTest, AnythingButAPlainDevNameIsUnknown) {
  for (const char* device : {"", "/dev", "/dev/", "/dev/mapper/root", "/dev/disk/by-id/ata-X",
                             "server:/export", "tmpfs", "/DEV/sda"}) {
    EXPECT_EQ(Resolve(device), MediaKind::Unknown) << device;
  }
  // These names are turned down before a file is asked for. "/dev/sdz" below is well formed but
  // has no file, so it ends as unknown too.
  EXPECT_TRUE(read_.empty());
  EXPECT_EQ(Resolve("/dev/sdz"), MediaKind::Unknown);
}

TEST(LinuxMediaKindCandidatesTest, StripPartitionSuffix) {
  EXPECT_EQ(LinuxMediaKindResolver::StripPartitionSuffix("sda1"), "sda");
  // The "p" goes with the digits only when a digit stands before it: "mmcblk0p1" gives "mmcblk0",
  // but "p1" gives "p".
  EXPECT_EQ(LinuxMediaKindResolver::StripPartitionSuffix("mmcblk0p1"), "mmcblk0");
  EXPECT_EQ(LinuxMediaKindResolver::StripPartitionSuffix("loop0"), "loop");
  EXPECT_EQ(LinuxMediaKindResolver::StripPartitionSuffix("md127"), "md");
  EXPECT_EQ(LinuxMediaKindResolver::StripPartitionSuffix("sda"), "sda");
  EXPECT_EQ(LinuxMediaKindResolver::StripPartitionSuffix("123"), "");
  EXPECT_EQ(LinuxMediaKindResolver::StripPartitionSuffix("p1"), "p");
  EXPECT_THAT(LinuxMediaKindResolver::Candidates("sda"), ElementsAre("sda"));
  // Stripping "123" leaves nothing, and an empty name is not offered as a candidate.
  EXPECT_THAT(LinuxMediaKindResolver::Candidates("123"), ElementsAre("123"));
  EXPECT_THAT(LinuxMediaKindResolver::Candidates("nbd0p3"), ElementsAre("nbd0p3", "nbd0"));
}

}  // namespace
}  // namespace tamsek
