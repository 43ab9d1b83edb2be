/*
 * Asks the running machine for drive figures and shows that a path has them only when it is itself
 * a mount point, not when it merely lies on a drive.
 */
#include "platform/DriveSpace.h"

#include <gtest/gtest.h>

#include "TempTree.h"

namespace tamsek {
namespace {

class DriveSpaceLinuxTest : public testing::TempTree {};

TEST_F(DriveSpaceLinuxTest, TheMachinesRootHasFiguresAndAFolderBelowItNone) {
  std::optional<DriveSpace> root = DriveSpace::TryReadForRoot("/");
  ASSERT_TRUE(root.has_value());
  EXPECT_GT(root->TotalBytes, 0);
  EXPECT_GE(root->TotalBytes, root->AvailableBytes);
  MakeDir("plain");
  EXPECT_EQ(DriveSpace::TryReadForRoot(Path("plain")), std::nullopt);
  EXPECT_EQ(DriveSpace::TryReadForRoot(Path("missing")), std::nullopt);
  // An empty path is no root and gives no figures, just like a missing one.
  EXPECT_EQ(DriveSpace::TryReadForRoot(""), std::nullopt);
}

TEST_F(DriveSpaceLinuxTest, AMountPointIsTheRootOfItsDriveAlsoThroughALink) {
  MakeDir("disk");
  // Mounting needs rights the test process may lack, so the test is skipped rather than failed.
  if (!MountTmpfs("disk")) GTEST_SKIP() << "this process may not mount a tmpfs";
  MakeDir("disk/inside");
  MakeSymlink(Path("disk"), "link");

  std::optional<DriveSpace> figures = DriveSpace::TryReadForRoot(Path("disk/"));
  ASSERT_TRUE(figures.has_value());
  // The expected size is 64 * 1024 * 1024 = 67108864 bytes.
  EXPECT_EQ(figures->TotalBytes, 64 * 1024 * 1024);
  EXPECT_EQ(DriveSpace::TryReadForRoot(Path("link")), figures);
  EXPECT_EQ(DriveSpace::TryReadForRoot(Path("disk/inside")), std::nullopt);
}

}  // namespace
}  // namespace tamsek
