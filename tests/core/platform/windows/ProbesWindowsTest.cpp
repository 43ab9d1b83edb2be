/*
 * Checks how volumes, files and directories are identified through the real Windows calls, on a
 * temporary tree made anew in each test. A volume's number must be its serial number, and a
 * directory's identity must carry that same number, so the identity test builds on what the volume
 * tests establish. Paths that do not exist are expected to give an empty answer, not an exception.
 */
#include <windows.h>
#include <winioctl.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "WindowsTempTree.h"
#include "platform/FileStatResolver.h"
#include "platform/RealFileSystem.h"
#include "platform/VolumeIdResolver.h"
#include "platform/WindowsListingRules.h"
#include "platform/windows/Win32File.h"

namespace tamsek {
namespace {

using testing::WindowsTempTree;

TEST(VolumeIdResolverWindowsTest, EqualOnOneVolumeAndAbsentForAMissingPath) {
  WindowsTempTree tree;
  const std::optional<int64_t> first = VolumeIdResolver::Resolve(tree.MakeDirectory("one"));
  const std::optional<int64_t> second = VolumeIdResolver::Resolve(tree.MakeDirectory("two"));
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first, second);
  // The serial number is an unsigned 32-bit value, so widening it to 64 bits cannot make it
  // negative.
  EXPECT_GE(*first, 0);
  EXPECT_EQ(VolumeIdResolver::Resolve(tree.MakeFile("file", 1)), first);
  EXPECT_EQ(VolumeIdResolver::Resolve(tree.PathOf("missing")), std::nullopt);
  EXPECT_EQ(VolumeIdResolver::Resolve(""), std::nullopt);
}

TEST(VolumeIdResolverWindowsTest, DiffersBetweenVolumesWithOtherSerialNumbers) {
  WindowsTempTree tree;
  const std::optional<int64_t> temp_volume = VolumeIdResolver::Resolve(tree.Root());
  ASSERT_TRUE(temp_volume.has_value());
  const DWORD drives = GetLogicalDrives();
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    // Bit 0 stands for A:, so C: is bit 2, the value 4.
    if ((drives & (1u << (letter - 'A'))) == 0) continue;
    const std::string root = std::string(1, letter) + ":\\";
    const std::optional<int64_t> volume = VolumeIdResolver::Resolve(root);
    DWORD serial = 0;
    // A drive that gives no identity or no serial number, such as one without a medium, proves
    // nothing and is passed over.
    if (!volume || !GetVolumeInformationW(ToWin32Path(root).c_str(), nullptr, 0, &serial, nullptr,
                                          nullptr, nullptr, 0)) {
      continue;
    }
    // The identity is the volume's serial number, whatever the drive.
    EXPECT_EQ(*volume, static_cast<int64_t>(serial)) << root;
    // One drive that differs is enough. If all share the temporary volume's number, the test ends
    // as skipped, since the difference was never seen.
    if (*volume != *temp_volume) return;
  }
  GTEST_SKIP() << "no second volume with another serial number";
}

TEST(FileStatResolverWindowsTest, AsksNothingForPlainFilesAndAbsorbsFailures) {
  WindowsTempTree tree;
  const std::string path = tree.MakeFile("plain", 100);
  EXPECT_EQ(FileStatResolver::ResolveFile(path, FILE_ATTRIBUTE_ARCHIVE), FileStat{});
  EXPECT_EQ(FileStatResolver::ResolveFile(tree.PathOf("missing"), kWindowsAttributeSparseFile),
            FileStat{});
  // An error left over from an earlier call is not taken for this one's.
  SetLastError(ERROR_ACCESS_DENIED);
  // The same file as in the first check gets an answer this time: the attributes passed in decide
  // whether the disk is asked, not those the file has.
  const FileStat stat = FileStatResolver::ResolveFile(path, kWindowsAttributeCompressed);
  ASSERT_TRUE(stat.SizeBytes.has_value());
  EXPECT_GE(*stat.SizeBytes, 0);
  EXPECT_EQ(stat.FileId, std::nullopt);
}

TEST(RealFileSystemIdentityWindowsTest, SameDirectorySameIdentityOthersDiffer) {
  WindowsTempTree tree;
  RealFileSystem file_system;
  const std::string one = tree.MakeDirectory("one");
  const auto identity = file_system.IdentifyDirectory(one);
  ASSERT_TRUE(identity.has_value());
  EXPECT_EQ(file_system.IdentifyDirectory(one + "\\"), identity);
  EXPECT_EQ(identity->volume, VolumeIdResolver::Resolve(one));
  EXPECT_NE(file_system.IdentifyDirectory(tree.MakeDirectory("two")), identity);
  EXPECT_EQ(file_system.IdentifyDirectory(tree.PathOf("missing")), std::nullopt);
  // The path exists, but a file has no directory identity.
  EXPECT_EQ(file_system.IdentifyDirectory(tree.MakeFile("file", 1)), std::nullopt);
}

}  // namespace
}  // namespace tamsek
