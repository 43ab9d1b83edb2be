#include "platform/linux/MountParents.h"

#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/CaseName.h"

namespace tamsek {
namespace {

// Directories by path, each with an identity of its own; "/unreachable" has none.
std::optional<DirectoryNode::Identity> FakeIdentity(const std::string& directory) {
  static const std::map<std::string, DirectoryNode::Identity> known = {
      {"/", {1, 2}},     {"/mnt", {1, 10}},        {"/home/u", {1, 20}},
      {"/run", {3, 30}}, {"/with space", {1, 40}}, {"/home/u/data", {1, 50}},
  };
  const auto it = known.find(directory);
  if (it == known.end()) return std::nullopt;
  return it->second;
}

struct ParentCase {
  const char* name;
  const char* table;
  std::vector<DirectoryNode::Identity> holding;
  std::vector<DirectoryNode::Identity> not_holding;
};

class MountParentsTest : public ::testing::TestWithParam<ParentCase> {};

TEST_P(MountParentsTest, KnowsWhichDirectoriesHoldAMountPoint) {
  const ParentCase& c = GetParam();
  const MountParents parents = MountParents::FromTable(c.table, &FakeIdentity);
  EXPECT_TRUE(parents.Known());
  for (const auto& identity : c.holding) {
    EXPECT_TRUE(parents.MayHoldMountPoint(identity)) << identity.volume << ":" << identity.id;
  }
  for (const auto& identity : c.not_holding) {
    EXPECT_FALSE(parents.MayHoldMountPoint(identity)) << identity.volume << ":" << identity.id;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, MountParentsTest,
    ::testing::Values(
        // The root mount has no parent; its directory holds nothing unless a mount lies in it.
        ParentCase{"RootMountOnly", "/dev/vda / ext4 rw 0 0\n", {}, {{1, 2}, {1, 10}}},
        ParentCase{"MountsRightBelowTheRoot",
                   "/dev/vda / ext4 rw 0 0\ntmpfs /run tmpfs rw 0 0\n",
                   {{1, 2}},
                   {{3, 30}, {1, 10}}},
        ParentCase{"NestedMountsAndATrailingSlash",
                   "/dev/vda / ext4 rw 0 0\ntmpfs /run/user/0 tmpfs rw 0 0\n"
                   "/dev/sdb /home/u/data/ ext4 rw 0 0\n",
                   {{1, 20}},
                   {{1, 2}, {1, 50}, {3, 30}}},
        ParentCase{"EscapedNamesAreDecoded",
                   "/dev/vda / ext4 rw 0 0\n/dev/sdc /with\\040space/disk ext4 rw 0 0\n",
                   {{1, 40}},
                   {{1, 2}}},
        // A parent nobody can reach is no directory a listing meets.
        ParentCase{"UnreachableParentsAreLeftOut",
                   "/dev/vda / ext4 rw 0 0\n/dev/sdd /unreachable/disk ext4 rw 0 0\n"
                   "/dev/sde /mnt/usb vfat rw 0 0\n",
                   {{1, 10}},
                   {{1, 2}}}),
    testing::CaseName());

TEST(MountParentsUnknownTest, WithoutATableEveryDirectoryMayHoldOne) {
  const MountParents parents;
  EXPECT_FALSE(parents.Known());
  EXPECT_TRUE(parents.MayHoldMountPoint({1, 2}));
}

// This process's own table: the parent of each mount point is known to hold one.
TEST(MountParentsReadTest, TheParentOfARealMountPointHoldsOne) {
  const MountParents parents = MountParents::Read();
  if (!parents.Known()) GTEST_SKIP() << "no mount table here";
  struct stat st {};
  ASSERT_EQ(stat("/proc/..", &st), 0);
  EXPECT_TRUE(parents.MayHoldMountPoint(
      {static_cast<int64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)}));
}

}  // namespace
}  // namespace tamsek
