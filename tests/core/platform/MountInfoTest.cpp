/*
 * Checks the plain data side of a mount record: its two lists of filesystem type names, the
 * case-blind lookups in them, equality and the text form. The lookups and the lists belong
 * together, since a type counts as network or pseudo when its whole name is listed.
 */
#include "platform/MountInfo.h"

#include <gtest/gtest.h>

namespace tamsek {
namespace {

TEST(MountInfoTest, TypeSetsHoldTheirNamesInOrder) {
  EXPECT_EQ(MountInfo::NetworkFilesystemTypes.front(), "nfs");
  // An inner index is pinned besides both ends, so an entry inserted or moved ahead of it is
  // noticed.
  EXPECT_EQ(MountInfo::NetworkFilesystemTypes[8], "fuse.sshfs");
  EXPECT_EQ(MountInfo::NetworkFilesystemTypes.back(), "fuse.curlftpfs");
  EXPECT_EQ(MountInfo::PseudoFilesystemTypes.front(), "tmpfs");
  EXPECT_EQ(MountInfo::PseudoFilesystemTypes[13], "binfmt_misc");
  EXPECT_EQ(MountInfo::PseudoFilesystemTypes.back(), "ramfs");
}

TEST(MountInfoTest, TypeMembershipIgnoresCase) {
  EXPECT_TRUE(MountInfo::IsNetworkFilesystemType("NFS4"));
  EXPECT_TRUE(MountInfo::IsNetworkFilesystemType("Fuse.SSHFS"));
  // A listed name that merely shares a prefix is no match: nfs4 is known, nfs5 is not.
  EXPECT_FALSE(MountInfo::IsNetworkFilesystemType("nfs5"));
  EXPECT_FALSE(MountInfo::IsNetworkFilesystemType("tmpfs"));
  EXPECT_TRUE(MountInfo::IsPseudoFilesystemType("Tmpfs"));
  EXPECT_TRUE(MountInfo::IsPseudoFilesystemType("CGROUP2"));
  EXPECT_FALSE(MountInfo::IsPseudoFilesystemType("ext4"));
  EXPECT_FALSE(MountInfo::IsPseudoFilesystemType(""));
}

TEST(MountInfoTest, ComparesMemberByMemberWithRegardToCase) {
  MountInfo a{"/mnt/Data", "ext4", 100, false, std::nullopt, 40, MediaKind::Ssd};
  MountInfo b = a;
  EXPECT_EQ(a, b);
  b.Path = "/mnt/data";
  EXPECT_NE(a, b);
  // Copying a back before each change leaves exactly one differing member per comparison.
  b = a;
  b.FreeBytes.reset();
  EXPECT_NE(a, b);
  b = a;
  b.Media = MediaKind::Hdd;
  EXPECT_NE(a, b);
}

TEST(MountInfoTest, TextFormListsEveryMember) {
  MountInfo info{"C:\\", "NTFS", 100, true, "System", std::nullopt, MediaKind::Nvme};
  // An absent FreeBytes prints as nothing, leaving the blank and comma side by side.
  EXPECT_EQ(info.ToString(),
            "MountInfo { Path = C:\\, FilesystemType = NTFS, SizeBytes = 100, IsNetworkMount = "
            "true, Label = System, FreeBytes = , Media = Nvme }");
}

}  // namespace
}  // namespace tamsek
