#include "platform/linux/LinuxMountParser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tamsek {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A mount table with the oddities a real one can hold: escapes, comments, blank and short lines,
// a stacked mount, CR line ends and types in upper case.
constexpr std::string_view kTable =
    "sysfs /sys sysfs rw,nosuid 0 0\n"
    "proc /proc proc rw 0 0\n"
    "/dev/vda1 / ext4 rw,relatime 0 0\n"
    "\n"
    "   \n"
    "# a comment line\n"
    "/dev/sdb1 /media/usb\\040stick vfat rw 0 0\n"
    "tmpfs /run Tmpfs rw 0 0\r\n"
    "server:/export /home/user/data NFS4 rw 0 0\n"
    "/dev/sdc1 /home ext4 rw 0 0\n"
    "/dev/sdd1 /homework ext4 rw 0 0\n"
    "only-two-fields /broken\n"
    "/dev/sde1 /home ext4 rw 0 0\n"
    "/dev/mapper/root /Home xfs rw 0 0";

// Reduces entries to their mount points, keeping order and duplicates, so that a test can compare
// both.
std::vector<std::string> MountPoints(const std::vector<ParsedEntry>& entries) {
  std::vector<std::string> points;
  for (const ParsedEntry& entry : entries) points.push_back(entry.MountPoint);
  return points;
}

TEST(LinuxMountParserTest, UnescapeOctalDecodesThreeDigitEscapesOnly) {
  EXPECT_EQ(LinuxMountParser::UnescapeOctal("/media/usb\\040stick"), "/media/usb stick");
  // Exactly three digits belong to the escape: \040 becomes a blank and the "1" after it stays.
  EXPECT_EQ(LinuxMountParser::UnescapeOctal("/a\\0401"), "/a 1");
  EXPECT_EQ(LinuxMountParser::UnescapeOctal("/tab\\011new\\012back\\134"), "/tab\tnew\nback\\");
  // Two digits at the end of the text, or a digit that is not octal as in \08x, leave the
  // backslash as it is.
  EXPECT_EQ(LinuxMountParser::UnescapeOctal("/end\\04"), "/end\\04");
  EXPECT_EQ(LinuxMountParser::UnescapeOctal("/x\\08x"), "/x\\08x");
  // The first backslash is not followed by digits and is kept; the second one starts the escape
  // \040.
  EXPECT_EQ(LinuxMountParser::UnescapeOctal("\\\\040"), "\\ ");
  // Each escape gives one byte, so a two-byte UTF-8 letter arrives as two escapes: octal 303 and
  // 251 are C3 and A9.
  EXPECT_EQ(LinuxMountParser::UnescapeOctal("/caf\\303\\251"), "/caf\xC3\xA9");
  EXPECT_EQ(LinuxMountParser::UnescapeOctal("/plain"), "/plain");
}

TEST(LinuxMountParserTest, NormalizePathDropsTrailingSlashes) {
  EXPECT_EQ(LinuxMountParser::NormalizePath(""), "/");
  EXPECT_EQ(LinuxMountParser::NormalizePath("/"), "/");
  EXPECT_EQ(LinuxMountParser::NormalizePath("/home/"), "/home");
  EXPECT_EQ(LinuxMountParser::NormalizePath("/home//"), "/home");
  EXPECT_EQ(LinuxMountParser::NormalizePath("///"), "");
}

TEST(LinuxMountParserTest, ParseAllKeepsEveryUsableNonPseudoLineInTableOrder) {
  std::vector<ParsedEntry> entries = LinuxMountParser::ParseAll(kTable);
  // Ten of the lines are usable and three of those are pseudo mounts, one typed "Tmpfs", which
  // leaves seven. The two mounts on /home are both kept.
  EXPECT_THAT(MountPoints(entries), ElementsAre("/", "/media/usb stick", "/home/user/data", "/home",
                                                "/homework", "/home", "/Home"));
  EXPECT_EQ(entries[1], (ParsedEntry{"/media/usb stick", "vfat", "/dev/sdb1"}));
  // The type keeps its spelling in the result, although pseudo types are matched without regard to
  // case.
  EXPECT_EQ(entries[2].FilesystemType, "NFS4");
  EXPECT_EQ(entries[2].Device, "server:/export");
}

TEST(LinuxMountParserTest, MountsBelowAFolderAreStrictlyBelowItWithRegardToCase) {
  for (const char* root : {"/home", "/home/"}) {
    // /home is not below itself, and /homework only shares its first letters, so a plain prefix
    // test would be wrong here.
    EXPECT_THAT(MountPoints(LinuxMountParser::Parse(kTable, root)), ElementsAre("/home/user/data"))
        << root;
  }
  EXPECT_THAT(LinuxMountParser::Parse(kTable, "/HOME"), IsEmpty());
  EXPECT_THAT(
      MountPoints(LinuxMountParser::Parse(kTable, "/")),
      ElementsAre("/media/usb stick", "/home/user/data", "/home", "/homework", "/home", "/Home"));
}

TEST(LinuxMountParserTest, PseudoMountsBelowAFolderAreListedApart) {
  EXPECT_THAT(LinuxMountParser::ParsePseudoPaths(kTable, "/"),
              ElementsAre("/sys", "/proc", "/run"));
  EXPECT_THAT(LinuxMountParser::ParsePseudoPaths(kTable, "/home"), IsEmpty());
}

TEST(LinuxMountParserTest, EnumerateMatchingIncludesPseudoTypes) {
  std::vector<std::string> points;
  LinuxMountParser::EnumerateMatching(
      kTable, "/", [&](const ParsedEntry& entry) { points.push_back(entry.MountPoint); });
  EXPECT_EQ(points.size(), 9u);
  EXPECT_EQ(points.front(), "/sys");
}

TEST(LinuxMountParserTest, EmptyFieldsFromDoubleBlanksCount) {
  // The two blanks enclose an empty field, which becomes the mount point, so "ext4" is still read
  // as the type.
  EXPECT_THAT(LinuxMountParser::ParseAll("dev  ext4 rw 0 0"),
              ElementsAre(ParsedEntry{"", "ext4", "dev"}));
  EXPECT_THAT(LinuxMountParser::ParseAll("dev /a"), IsEmpty());
  EXPECT_THAT(LinuxMountParser::ParseAll(""), IsEmpty());
}

TEST(LinuxMountParserTest, MountPointsKeepTheirBytesWhateverTheEncoding) {
  // The bytes E9 and FF are not valid UTF-8 here and must pass unchanged, while the escape between
  // them is still decoded.
  EXPECT_THAT(LinuxMountParser::ParseAll("/dev/sdf1 /media/caf\xE9\\040\xFF ext4 rw 0 0"),
              ElementsAre(ParsedEntry{"/media/caf\xE9 \xFF", "ext4", "/dev/sdf1"}));
}

TEST(LinuxMountParserTest, IsMountPointMatchesWholeMountPointsOfAnyType) {
  EXPECT_TRUE(LinuxMountParser::IsMountPoint(kTable, "/"));
  EXPECT_TRUE(LinuxMountParser::IsMountPoint(kTable, "/home/"));
  // A pseudo mount counts here, unlike in the lists of volumes.
  EXPECT_TRUE(LinuxMountParser::IsMountPoint(kTable, "/run"));
  EXPECT_TRUE(LinuxMountParser::IsMountPoint(kTable, "/media/usb stick"));
  // A folder on the way to a mount point is not one itself.
  EXPECT_FALSE(LinuxMountParser::IsMountPoint(kTable, "/home/user"));
  EXPECT_FALSE(LinuxMountParser::IsMountPoint(kTable, "/HOME/user/data"));
}

TEST(LinuxMountParserTest, EntriesHaveATextForm) {
  EXPECT_EQ((ParsedEntry{"/a", "ext4", "/dev/sda1"}).ToString(),
            "ParsedEntry { MountPoint = /a, FilesystemType = ext4, Device = /dev/sda1 }");
}

}  // namespace
}  // namespace tamsek
