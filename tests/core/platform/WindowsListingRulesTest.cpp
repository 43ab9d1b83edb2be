#include "platform/WindowsListingRules.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ByHandleFileInformation.h"
#include "support/CaseName.h"

namespace tamsek {

// Readable failure output for the listing records.
void PrintTo(const ListedFile& file, std::ostream* out) {
  *out << "{" << file.Name << ", " << file.SizeBytes << " B, id "
       << (file.FileId ? std::to_string(*file.FileId) : "none") << ", t " << file.LastModified.ticks
       << "}";
}

// Both record printers stand outside the unnamed namespace because GoogleTest finds them by
// argument-dependent lookup in the namespace of the record type. Only the id of the identity is
// printed, so two identities that differ just in volume look alike in a failure message.
void PrintTo(const ListedDirectory& directory, std::ostream* out) {
  *out << "{" << directory.Name << (directory.IsSymlink ? ", link" : "") << ", volume "
       << (directory.VolumeId ? std::to_string(*directory.VolumeId) : "none") << ", identity "
       << (directory.Identity ? std::to_string(directory.Identity->id) : "none") << "}";
}

namespace {

struct PathCase {
  const char* name;
  std::string path;
  std::string extended;
};
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class ExtendedLengthPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(ExtendedLengthPathTest, GivesTheExtendedForm) {
  EXPECT_EQ(ExtendedLengthPath(GetParam().path), GetParam().extended);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ExtendedLengthPathTest,
    ::testing::Values(
        PathCase{"DriveRoot", R"(C:\)", R"(\\?\C:\)"},
        PathCase{"DriveRootSlash", "d:/", R"(\\?\d:\)"},
        PathCase{"Plain", R"(C:\Users\me)", R"(\\?\C:\Users\me)"},
        PathCase{"TrailingSeparator", R"(C:\Users\me\)", R"(\\?\C:\Users\me)"},
        PathCase{"ForwardAndRepeated", R"(C:/Users//me\\\x)", R"(\\?\C:\Users\me\x)"},
        PathCase{"DotsResolved", R"(C:\a\.\b\..\c)", R"(\\?\C:\a\c)"},
        PathCase{"DotDotStopsAtRoot", R"(C:\a\..\..\..\b)", R"(\\?\C:\b)"},
        PathCase{"DotDotToRoot", R"(C:\a\..)", R"(\\?\C:\)"},
        // Such names exist on disk and open only through the extended form, taken literally.
        PathCase{"TrailingDotAndBlankKept", R"(C:\dir.\name )", R"(\\?\C:\dir.\name )"},
        PathCase{"DotsInsideNamesKept", R"(C:\...\a..b)", R"(\\?\C:\...\a..b)"},
        PathCase{"Unc", R"(\\server\share\dir\f)", R"(\\?\UNC\server\share\dir\f)"},
        PathCase{"UncShareRoot", R"(\\server\share)", R"(\\?\UNC\server\share\)"},
        PathCase{"UncDotDotStopsAtShare", R"(//server/share/../x)", R"(\\?\UNC\server\share\x)"},
        PathCase{"AlreadyExtended", R"(\\?\C:\a\..\b)", R"(\\?\C:\a\..\b)"},
        PathCase{"AlreadyExtendedUnc", R"(\\?\UNC\s\h\x)", R"(\\?\UNC\s\h\x)"},
        PathCase{"Device", R"(\\.\PhysicalDrive0)", R"(\\.\PhysicalDrive0)"},
        PathCase{"ServerWithoutShare", R"(\\server)", R"(\\server)"},
        PathCase{"SlashDevice", "//?/C:/x", "//?/C:/x"},
        PathCase{"Relative", R"(dir\sub)", R"(dir\sub)"},
        PathCase{"DriveRelative", "C:dir", "C:dir"},
        PathCase{"RootedWithoutDrive", R"(\dir)", R"(\dir)"}, PathCase{"Empty", "", ""},
        PathCase{"NonAsciiName", "C:\\\xE6\x97\xA5\\x", "\\\\?\\C:\\\xE6\x97\xA5\\x"}),
    testing::CaseName());

TEST(ExtendedLengthPathTest, KeepsPathsFarBeyondTheShortLimit) {
  std::string path = R"(C:\)";
  std::string expected = R"(\\?\C:\)";
  for (int i = 0; i < 40; ++i) {
    const std::string name = "directory" + std::to_string(i);
    path += name + "\\";
    // The input ends in a separator and the expected result does not, so the last name gets none.
    expected += name + (i < 39 ? "\\" : "");
  }
  // Guards the test itself: 3 characters of root, ten names of 11 and thirty of 12 with their
  // separators make 473, well over the classic limit of 260.
  ASSERT_GT(path.size(), 260u);
  EXPECT_EQ(ExtendedLengthPath(path), expected);
}

// A root already ends in a separator and must not get a second one, since the extended form does
// not merge repeated separators.
TEST(EnumerationPatternTest, AddsOneSeparatorAndTheWildcard) {
  EXPECT_EQ(EnumerationPattern(R"(\\?\C:\)"), R"(\\?\C:\*)");
  EXPECT_EQ(EnumerationPattern(R"(\\?\C:\dir)"), R"(\\?\C:\dir\*)");
  EXPECT_EQ(EnumerationPattern(R"(\\?\UNC\s\h\)"), R"(\\?\UNC\s\h\*)");
}

struct ErrorCase {
  uint32_t code;
  FileSystemError::Kind kind;
};
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << "error " << c.code; }

class WindowsErrorKindTest : public ::testing::TestWithParam<ErrorCase> {};

// The error object must agree with the bare mapping and name the path in its message, so the two
// functions cannot drift apart.
TEST_P(WindowsErrorKindTest, MapsTheCode) {
  EXPECT_EQ(WindowsErrorKind(GetParam().code), GetParam().kind);
  const FileSystemError error = WindowsListingError(R"(C:\x)", GetParam().code);
  EXPECT_EQ(error.ErrorKind(), GetParam().kind);
  EXPECT_NE(std::string(error.what()).find(R"(C:\x)"), std::string::npos);
}

constexpr auto kDenied = FileSystemError::Kind::AccessDenied;
constexpr auto kIo = FileSystemError::Kind::Io;

// Denial is the special case and Io the fallback: even 0, which Windows uses for success, yields
// Io instead of failing.
INSTANTIATE_TEST_SUITE_P(Codes, WindowsErrorKindTest,
                         ::testing::Values(ErrorCase{5, kDenied},     // access denied
                                           ErrorCase{65, kDenied},    // network access denied
                                           ErrorCase{1314, kDenied},  // privilege not held
                                           ErrorCase{2, kIo},         // file not found
                                           ErrorCase{3, kIo},         // path not found
                                           ErrorCase{206, kIo},       // name too long
                                           ErrorCase{267, kIo},       // not a directory
                                           ErrorCase{23, kIo},        // data error (read)
                                           ErrorCase{32, kIo},        // sharing violation
                                           ErrorCase{0, kIo}));

TEST(CompressedFileSizeResultTest, ReadsTheHalvesAndTheLastError) {
  EXPECT_EQ(CompressedFileSizeResult(4096, 0, 0), 4096);
  // The low half comes first, then the high half, then the last error: 2 in the high half and 0x10
  // in the low give 0x200000010.
  EXPECT_EQ(CompressedFileSizeResult(0x10, 2, 0), int64_t{0x2'0000'0010});
  // The all-ones low half is a valid size unless an error came with it.
  EXPECT_EQ(CompressedFileSizeResult(0xFFFFFFFF, 0, 0), int64_t{0xFFFFFFFF});
  // With a high half of 1 the all-ones low half is again just part of the number.
  EXPECT_EQ(CompressedFileSizeResult(0xFFFFFFFF, 1, 0), int64_t{0x1'FFFF'FFFF});
  EXPECT_EQ(CompressedFileSizeResult(0xFFFFFFFF, 0, 2), std::nullopt);
  // An error value left over while the call succeeded does not count.
  EXPECT_EQ(CompressedFileSizeResult(100, 0, 2), 100);
}

// Both values have their top bit set to catch sign extension. The serial must stay 4294967295 and
// not become -1, and index halves 1 and 0x80000000 must join to 0x180000000 with the high half
// intact.
TEST(ByHandleFileInformationTest, WidensTheSerialWithoutSign) {
  ByHandleFileInformation information;
  information.VolumeSerialNumber = 0xFFFFFFFF;
  information.FileIndexHigh = 1;
  information.FileIndexLow = 0x80000000;
  EXPECT_EQ(information.VolumeId(), int64_t{0xFFFFFFFF});
  EXPECT_EQ(information.Identity(),
            (DirectoryNode::Identity{int64_t{0xFFFFFFFF}, uint64_t{0x1'8000'0000}}));
}

// Records which paths were probed and answers from tables.
class FakeProbes final : public WindowsEntryProbes {
 public:
  // A path missing from the table yields a default answer, which stands for a target that could
  // not be opened. Tests therefore list only the paths that should succeed.
  WindowsLinkTarget ProbeLink(const std::string& path) const override {
    probed_links.push_back(path);
    auto it = links.find(path);
    return it == links.end() ? WindowsLinkTarget{} : it->second;
  }
  FileStat ProbeFile(const std::string& path, uint32_t attributes) const override {
    // Path and attributes are pushed together, so equal positions in the two logs belong to the
    // same probe.
    probed_files.push_back(path);
    probed_attributes.push_back(attributes);
    auto it = files.find(path);
    return it == files.end() ? FileStat{} : it->second;
  }

  std::map<std::string, WindowsLinkTarget> links;
  std::map<std::string, FileStat> files;
  // The logs are mutable because the probe interface is const, yet each call has to leave a trace.
  mutable std::vector<std::string> probed_links;
  mutable std::vector<std::string> probed_files;
  mutable std::vector<uint32_t> probed_attributes;
};

constexpr uint32_t kHidden = 0x2;
constexpr uint32_t kSystem = 0x4;
constexpr uint32_t kArchive = 0x20;
// File times count steps of 100 ns from the start of 1601. The 400 years to 2001 have 146097 days,
// or 12622780800 seconds; times ten million gives this value.
constexpr uint64_t kFileTime2001 = 126'227'808'000'000'000;  // 2001-01-01T00:00:00Z

// The entries for the directory itself and its parent arrive like any others and must be dropped,
// or a scan would descend into them again. Build is called on the moved builder, so it has to be
// the last use of it.
TEST(WindowsListingBuilderTest, EmptyDirectoryGivesTwoEmptyListsOfUniqueNames) {
  FakeProbes probes;
  WindowsListingBuilder builder(R"(C:\d)", probes);
  builder.Add(".", kWindowsAttributeDirectory, 0, kFileTime2001);
  builder.Add("..", kWindowsAttributeDirectory, 0, kFileTime2001);
  const DirectoryListing listing = std::move(builder).Build();
  EXPECT_TRUE(listing.Files().empty());
  EXPECT_TRUE(listing.Directories().empty());
  EXPECT_TRUE(listing.NamesUnique());
}

TEST(WindowsListingBuilderTest, ConvertsFilesInOrderAndProbesOnlyWhatNeedsIt) {
  FakeProbes probes;
  // Only this file has a size on disk in the table. The probe for holes.bin finds nothing and so
  // exercises the fallback to the logical length.
  probes.files[R"(C:\d\packed.bin)"] = FileStat{std::nullopt, 4096};
  WindowsListingBuilder builder(R"(C:\d)", probes);
  builder.Add("b.txt", kArchive, 10'000, kFileTime2001);
  builder.Add("hidden", kHidden | kSystem, 7, kFileTime2001);
  builder.Add("packed.bin", kArchive | kWindowsAttributeCompressed, 10'000, 0);
  builder.Add("holes.bin", kWindowsAttributeSparseFile, 1 << 20, 0);
  // A size beyond 32 bits: high half 3 and low half 5 make 0x300000005.
  builder.Add("huge", kArchive, CombineHalves(3, 5), 0);
  // A file link counts with the length the enumeration gives for the link itself.
  builder.Add("file-link", kArchive | kWindowsAttributeReparsePoint, 0, 0);
  const DirectoryListing listing = std::move(builder).Build();

  const Timestamp t2001 = Timestamp::FromFileTime(kFileTime2001);
  const Timestamp t1601 = Timestamp::FromFileTime(0);
  const std::vector<ListedFile> expected = {
      {"b.txt", 10'000, std::nullopt, t2001},
      {"hidden", 7, std::nullopt, t2001},
      {"packed.bin", 4096, std::nullopt, t1601},
      // No on-disk size could be read: the logical length counts.
      {"holes.bin", 1 << 20, std::nullopt, t1601},
      {"huge", int64_t{0x3'0000'0005}, std::nullopt, t1601},
      {"file-link", 0, std::nullopt, t1601},
  };
  EXPECT_EQ(listing.Files(), expected);
  EXPECT_TRUE(listing.Directories().empty());
  // Only the compressed and the sparse file may cost a probe, in the order they were added;
  // hidden, system, large and linked files are taken from the enumeration data alone.
  EXPECT_EQ(probes.probed_files,
            (std::vector<std::string>{R"(C:\d\packed.bin)", R"(C:\d\holes.bin)"}));
  EXPECT_EQ(probes.probed_attributes, (std::vector<uint32_t>{kArchive | kWindowsAttributeCompressed,
                                                             kWindowsAttributeSparseFile}));
  EXPECT_TRUE(probes.probed_links.empty());
}

TEST(WindowsListingBuilderTest, ResolvesOnlyReparsePointDirectories) {
  FakeProbes probes;
  const DirectoryNode::Identity target{7, 42};
  probes.links[R"(C:\d\junction)"] = WindowsLinkTarget{7, target};
  // This directory ends in a separator where the other tests have none; the probed paths must
  // still contain exactly one before the name.
  WindowsListingBuilder builder(R"(C:\d\)", probes);
  // A directory without a reparse point is listed unprobed with no volume or identity, and being
  // hidden does not drop it.
  builder.Add("plain", kWindowsAttributeDirectory | kHidden, 0, kFileTime2001);
  builder.Add("junction", kWindowsAttributeDirectory | kWindowsAttributeReparsePoint, 0, 0);
  builder.Add("dangling", kWindowsAttributeDirectory | kWindowsAttributeReparsePoint, 0, 0);
  const DirectoryListing listing = std::move(builder).Build();

  const std::vector<ListedDirectory> expected = {
      {"plain", false, std::nullopt, std::nullopt},
      {"junction", true, 7, target},
      // A link whose target cannot be opened is still a link, of unknown volume.
      {"dangling", true, std::nullopt, std::nullopt},
  };
  EXPECT_EQ(listing.Directories(), expected);
  // The dangling link is probed too, since a failed probe is the only sign that its target cannot
  // be opened.
  EXPECT_EQ(probes.probed_links,
            (std::vector<std::string>{R"(C:\d\junction)", R"(C:\d\dangling)"}));
  EXPECT_TRUE(probes.probed_files.empty());
}

TEST(WindowsListingBuilderTest, ClampsTimesBeyondTheLastRepresentableOne) {
  FakeProbes probes;
  WindowsListingBuilder builder(R"(C:\d)", probes);
  // All 64 bits set lies far past the latest time a Timestamp can hold. The result has to be the
  // maximum, not a wrapped or negative tick count.
  builder.Add("future", kArchive, 1, CombineHalves(0xFFFFFFFF, 0xFFFFFFFF));
  const DirectoryListing listing = std::move(builder).Build();
  ASSERT_EQ(listing.Files().size(), 1u);
  EXPECT_EQ(listing.Files()[0].LastModified.ticks, Timestamp::kMaxTicks);
}

}  // namespace
}  // namespace tamsek
