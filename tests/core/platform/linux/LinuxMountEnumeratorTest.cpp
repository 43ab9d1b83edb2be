/*
 * Exercises the listing of mounts in two ways, first on a made-up machine and then on the real
 * one. The fixture feeds the enumerator a mount table, sizes and system files from its members,
 * and the enumerator splits the table into real volumes, sorted by path, and pseudo mounts, kept
 * in table order. Sizes are added to the volumes in both listings, the kind of drive only in the
 * full one. The tests on the real machine check just what holds on a Linux system with /proc
 * mounted.
 */
#include "platform/linux/LinuxMountEnumerator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/MountEnumeratorFactory.h"

namespace tamsek {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class LinuxMountEnumeratorTest : public ::testing::Test {
 protected:
  // The callables keep a pointer to the fixture and read its members when called, so a test may
  // change the table first, and the fixture must outlive the enumerator.
  LinuxMountEnumerator Enumerator() {
    return LinuxMountEnumerator(LinuxMountEnumerator::Sources{
        [this] { return table_; },
        [this](const std::string& path) {
          statted_.push_back(path);
          auto it = sizes_.find(path);
          // Default figures stand for a mount whose statistics cannot be read.
          return it == sizes_.end() ? StatVfsFigures{} : it->second;
        },
        [this](const std::string& path) {
          auto it = sys_files_.find(path);
          return it == sys_files_.end() ? std::nullopt : std::optional(it->second);
        }});
  }

  // The rows hold the awkward cases: a mount listed twice, an upper case name that sorts before
  // lower case ones, and a pseudo type written as TMPFS.
  std::optional<std::string> table_ =
      "/dev/nvme0n1p2 / ext4 rw 0 0\n"
      "proc /proc proc rw 0 0\n"
      "tmpfs /run tmpfs rw 0 0\n"
      "/dev/sdb1 /srv/zeta xfs rw 0 0\n"
      "server:/export /srv/Alpha nfs4 rw 0 0\n"
      "/dev/sda1 /srv/beta ext4 rw 0 0\n"
      "/dev/sda1 /srv/beta ext4 rw 0 0\n"
      "tmpfs /srv/beta/tmp TMPFS rw 0 0\n";
  std::map<std::string, StatVfsFigures> sizes_ = {
      {"/", {1000, 100}}, {"/srv/zeta", {300, 30}}, {"/srv/beta", {200, 20}}};
  // The disk "sda" answers for its partition sda1, while sdb1 has a file of its own, so both ways
  // to a drive kind are used.
  std::map<std::string, std::string> sys_files_ = {{"/sys/block/sda/queue/rotational", "1\n"},
                                                   {"/sys/block/sdb1/queue/rotational", "0\n"}};
  std::vector<std::string> statted_;
};

TEST_F(LinuxMountEnumeratorTest, MountsBelowAFolderAreSortedWithTheirSizes) {
  EXPECT_THAT(
      Enumerator().EnumerateUnder("/srv"),
      ElementsAre(
          // A stale network mount whose statistics cannot be read is still listed.
          MountInfo{"/srv/Alpha", "nfs4", 0, true, std::nullopt, std::nullopt, MediaKind::Unknown},
          MountInfo{"/srv/beta", "ext4", 200, false, std::nullopt, 20, MediaKind::Unknown},
          MountInfo{"/srv/beta", "ext4", 200, false, std::nullopt, 20, MediaKind::Unknown},
          MountInfo{"/srv/zeta", "xfs", 300, false, std::nullopt, 30, MediaKind::Unknown}));
  // Only the mounts below the folder are asked for their sizes.
  EXPECT_EQ(statted_.size(), 4u);
}

TEST_F(LinuxMountEnumeratorTest, PseudoMountsAreTheAutomaticExclusionsInTableOrder) {
  EXPECT_THAT(Enumerator().EnumerateAutoExcludedUnder("/"),
              ElementsAre("/proc", "/run", "/srv/beta/tmp"));
  EXPECT_THAT(Enumerator().EnumerateAutoExcludedUnder("/srv/beta"), ElementsAre("/srv/beta/tmp"));
  // The mount at /srv/beta is not below itself, and the one that is below it is a pseudo mount, so
  // nothing is left.
  EXPECT_THAT(Enumerator().EnumerateUnder("/srv/beta"), IsEmpty());
}

TEST_F(LinuxMountEnumeratorTest, AllVolumesCarryTheirDriveKind) {
  std::vector<MountInfo> all = Enumerator().EnumerateAll();
  std::vector<std::pair<std::string, MediaKind>> kinds;
  for (const MountInfo& mount : all) kinds.emplace_back(mount.Path, mount.Media);
  // The first kind comes from the device name alone. sda1 falls back to the "1" of sda, sdb1 has
  // its own "0", and the network mount has no device to look up.
  EXPECT_THAT(
      kinds,
      ElementsAre(std::pair{"/", MediaKind::Nvme}, std::pair{"/srv/Alpha", MediaKind::Unknown},
                  std::pair{"/srv/beta", MediaKind::Hdd}, std::pair{"/srv/beta", MediaKind::Hdd},
                  std::pair{"/srv/zeta", MediaKind::Ssd}));
  EXPECT_EQ(all.front().SizeBytes, 1000);
  EXPECT_EQ(all.front().FreeBytes, 100);
}

TEST_F(LinuxMountEnumeratorTest, UnreadableTableGivesEmptyLists) {
  table_.reset();
  LinuxMountEnumerator enumerator = Enumerator();
  EXPECT_THAT(enumerator.EnumerateAll(), IsEmpty());
  EXPECT_THAT(enumerator.EnumerateUnder("/"), IsEmpty());
  EXPECT_THAT(enumerator.EnumerateAutoExcludedUnder("/"), IsEmpty());
}

TEST(LinuxMountEnumeratorMachineTest, ThisMachinesRootHoldsItsPseudoMounts) {
  std::unique_ptr<IMountEnumerator> enumerator = MountEnumeratorFactory::Create();
  ASSERT_NE(dynamic_cast<LinuxMountEnumerator*>(enumerator.get()), nullptr);

  std::vector<MountInfo> all = enumerator->EnumerateAll();
  ASSERT_FALSE(all.empty());
  // The strict comparison lets equal paths stand side by side, as stacked mounts produce them.
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [](const MountInfo& a, const MountInfo& b) {
    return a.Path < b.Path;
  }));
  auto root =
      std::find_if(all.begin(), all.end(), [](const MountInfo& m) { return m.Path == "/"; });
  ASSERT_NE(root, all.end());
  EXPECT_GT(root->SizeBytes, 0);
  EXPECT_TRUE(root->FreeBytes.has_value());
  for (const MountInfo& mount : all) {
    EXPECT_FALSE(MountInfo::IsPseudoFilesystemType(mount.FilesystemType)) << mount.ToString();
  }

  std::vector<std::string> pseudo = enumerator->EnumerateAutoExcludedUnder("/");
  EXPECT_NE(std::find(pseudo.begin(), pseudo.end(), "/proc"), pseudo.end());
  for (const MountInfo& mount : enumerator->EnumerateUnder("/")) {
    // The listing is strictly below the folder, so the root itself must not appear.
    EXPECT_NE(mount.Path, "/");
    EXPECT_NE(mount.Path, "/proc");
  }
}

TEST(LinuxMountEnumeratorMachineTest, StatVfsOfAMissingPathGivesNoFigures) {
  EXPECT_EQ(LinuxMountEnumerator::TryStatVfs("/no/such/mount/point"), StatVfsFigures{});
  using namespace std::string_literals;
  // Cut at its NUL byte this path would be "/" and give the root's figures, so it has to be
  // refused as a whole.
  EXPECT_EQ(LinuxMountEnumerator::TryStatVfs("/\0proc"s), StatVfsFigures{});
  EXPECT_GT(LinuxMountEnumerator::TryStatVfs("/").TotalBytes, 0);
  EXPECT_EQ(LinuxMountEnumerator::ReadSysFile("/no/such/file"), std::nullopt);
}

}  // namespace
}  // namespace tamsek
