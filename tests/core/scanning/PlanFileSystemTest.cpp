#include "scanning/PlanFileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#ifdef _WIN32
#include <process.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "scanning/ScanSession.h"
#include "support/CaseName.h"
#include "util/Paths.h"

namespace tamsek {
namespace {

// Plan paths use the platform's separator; expectations are written in the Windows form.
std::string P(std::string_view windows_form) {
  return PlanFileSystem::NormalizeSeparators(windows_form);
}

// Hands out one line per call, then nullopt on every call after the last. The list is reversed so
// that each line can be moved off the back in constant time. The remaining lines sit behind a
// shared_ptr, so copies of the source continue one common sequence instead of each starting over.
PlanFileSystem::LineSource Lines(std::vector<std::string> lines) {
  auto remaining = std::make_shared<std::vector<std::string>>(std::move(lines));
  std::reverse(remaining->begin(), remaining->end());
  return [remaining]() -> std::optional<std::string> {
    if (remaining->empty()) return std::nullopt;
    std::string line = std::move(remaining->back());
    remaining->pop_back();
    return line;
  };
}

// Parses from memory. A bad plan throws out of here and fails the test, unless the caller catches
// the error as Rejection does.
std::shared_ptr<const PlanFileSystem> Parse(std::vector<std::string> lines) {
  return PlanFileSystem::Parse(Lines(std::move(lines)));
}

// The message a plan is rejected with, or "accepted".
std::string Rejection(std::vector<std::string> lines) {
  // Only format errors become text. Another kind of exception escapes and fails the test, so it
  // can't pass for a rejection.
  try {
    Parse(std::move(lines));
    return "accepted";
  } catch (const PlanFormatError& error) {
    return error.what();
  }
}

// A listing as text: "files: x.bin=100 | dirs: a b".
std::string Describe(const DirectoryListing& listing) {
  // Entries appear in the order of the listing, so comparing the text checks the order as well.
  // With no entries the result is "files: | dirs:".
  std::string text = "files:";
  for (const ListedFile& file : listing.Files()) {
    text += " " + file.Name + "=" + std::to_string(file.SizeBytes);
  }
  text += " | dirs:";
  for (const ListedDirectory& dir : listing.Directories()) text += " " + dir.Name;
  return text;
}

// The lookups vary the trailing separator, the case and the kind of slash, and must still reach
// the same directories. An unknown path, or "a" without its root, gives an empty listing and no
// error.
TEST(PlanFileSystemTest, ListsTheTreeOfItsFileLines) {
  const auto plan = Parse({"100\tC:\\a\\x.bin", "50\tC:/a/b/y.bin"});
  EXPECT_EQ(plan->Root(), P("C:\\"));
  EXPECT_EQ(plan->TotalBytes(), 150);
  EXPECT_EQ(Describe(plan->List(P("C:\\"))), "files: | dirs: a");
  EXPECT_EQ(Describe(plan->List(P("C:\\a"))), "files: x.bin=100 | dirs: b");
  EXPECT_EQ(Describe(plan->List(P("C:\\a\\b\\"))), "files: y.bin=50 | dirs:");
  EXPECT_EQ(Describe(plan->List(P("C:\\A"))), "files: x.bin=100 | dirs: b");
  EXPECT_EQ(Describe(plan->List("C:/a\\b")), "files: y.bin=50 | dirs:");
  EXPECT_EQ(Describe(plan->List(P("C:\\nothing"))), "files: | dirs:");
  EXPECT_EQ(Describe(plan->List("a")), "files: | dirs:");
}

TEST(PlanFileSystemTest, ListedEntriesCarryTheirPlanData) {
  const auto plan = Parse({"7\tC:\\a\\x.bin"});
  const DirectoryListing listing = plan->List(P("C:\\a"));
  ASSERT_EQ(listing.Files().size(), 1u);
  EXPECT_EQ(listing.Files()[0],
            (ListedFile{.Name = "x.bin",
                        .SizeBytes = 7,
                        .FileId = std::nullopt,
                        .LastModified = PlanFileSystem::SynthesizeTimestamp(P("C:\\a\\x.bin"))}));
  EXPECT_FALSE(listing.NamesUnique());
  // The file list is the plan's own, shared by every listing of the directory.
  EXPECT_EQ(&listing.Files(), &plan->List(P("C:\\a")).Files());
  const DirectoryListing root = plan->List(P("C:\\"));
  ASSERT_EQ(root.Directories().size(), 1u);
  const ListedDirectory& a = root.Directories()[0];
  EXPECT_EQ(a.Name, "a");
  EXPECT_FALSE(a.IsSymlink);
  EXPECT_EQ(a.VolumeId, std::nullopt);
  // Its identity is the plan's own, which finds the directory again without a look at its path.
  ASSERT_TRUE(a.Identity.has_value());
  EXPECT_EQ(Describe(plan->ListSubdirectory(P("C:\\b"), ExpectedDirectory{false, a.Identity})),
            "files: x.bin=7 | dirs:");
}

// C and c are one directory, shown in the spelling seen first, and it collects f=2 from one line
// and g=4 from the other. Files keep the order of their lines and their repeats: z.bin=6, a.bin=7,
// z.bin=8.
TEST(PlanFileSystemTest, OrdersSubdirectoriesWithoutRegardToCaseAndFilesByLine) {
  const auto plan = Parse({"1\tC:\\d\\z.bin", "2\tC:\\C\\f", "3\tC:\\b\\f", "4\tC:\\c\\g",
                           "5\tC:\\_\\f", "6\tC:\\z.bin", "7\tC:\\a.bin", "8\tC:\\z.bin"});
  // Upper-case folding puts '_' after the letters, as ordinal comparison ignoring case does.
  EXPECT_EQ(Describe(plan->List(P("C:\\"))), "files: z.bin=6 a.bin=7 z.bin=8 | dirs: b C d _");
  EXPECT_EQ(Describe(plan->List(P("C:\\c"))), "files: f=2 g=4 | dirs:");
}

// The literals are UTF-8 bytes: C3 A4 is ä and C3 84 is Ä. The lookups use the capitals although
// the small letters came first in the plan, so stored names and queries must be folded alike.
TEST(PlanFileSystemTest, FoldsTheCaseOfEveryLetterInDirectoryNames) {
  const auto plan =
      Parse({"1\tC:\\\xC3\xA4\\x", "2\tC:\\\xC3\x84\\y", "3\tC:\\\xCF\x83\\z", "4\tC:\\\xCE\xA3\\w",
             "5\tC:\\\xC3\x9F\\s", "6\tC:\\SS\\t", "7\tC:\\b\\u"});
  // ä and Ä, σ and Σ are one directory each; ß has no single upper case and stays apart from SS.
  // Upper-cased, b < SS < Ä < ß < Σ.
  EXPECT_EQ(Describe(plan->List(P("C:\\"))), "files: | dirs: b SS \xC3\xA4 \xC3\x9F \xCF\x83");
  EXPECT_EQ(Describe(plan->List(P("C:\\\xC3\x84"))), "files: x=1 y=2 | dirs:");
  EXPECT_EQ(Describe(plan->List(P("C:\\\xCE\xA3"))), "files: z=3 w=4 | dirs:");
}

// Roots are compared without regard to case, and the plan keeps the spelling of its first file
// line.
TEST(PlanFileSystemTest, AcceptsLaterLinesOnTheSameRootInAnotherCase) {
  const auto plan = Parse({"1\tC:\\a\\x", "2\tc:\\A\\y"});
  EXPECT_EQ(plan->Root(), P("C:\\"));
  EXPECT_EQ(Describe(plan->List(P("C:\\a"))), "files: x=1 y=2 | dirs:");
}

// A total of zero doesn't make a plan empty: the one file line still creates both directories
// above the file.
TEST(PlanFileSystemTest, KeepsZeroSizedFilesAndTheirDirectories) {
  const auto plan = Parse({"0\tC:\\empty\\deep\\x.bin"});
  EXPECT_EQ(plan->TotalBytes(), 0);
  EXPECT_EQ(Describe(plan->List(P("C:\\empty"))), "files: | dirs: deep");
  EXPECT_EQ(Describe(plan->List(P("C:\\empty\\deep"))), "files: x.bin=0 | dirs:");
}

// Every root form lists its tree at the paths the scan joins from the root.
TEST(PlanFileSystemTest, ListsEveryRootFormUnderTheJoinedPaths) {
  const auto single = Parse({"1\t/data/x.bin"});
  EXPECT_EQ(single->Root(), P("\\"));
  EXPECT_EQ(Describe(single->List(single->Root())), "files: | dirs: data");
  EXPECT_EQ(Describe(single->List(JoinPath(single->Root(), "data"))), "files: x.bin=1 | dirs:");

  const auto share = Parse({"2\t\\\\server\\share\\a\\x.bin"});
  EXPECT_EQ(share->Root(), P("\\\\server\\share"));
  EXPECT_EQ(Describe(share->List(JoinPath(share->Root(), "a"))), "files: x.bin=2 | dirs:");

  // A drive without a separator is a root of its own, so y.bin lies directly in "C:" and a is its
  // subdirectory.
  const auto bare = Parse({"3\tC:a\\x.bin", "4\tC:y.bin"});
  EXPECT_EQ(bare->Root(), "C:");
  EXPECT_EQ(Describe(bare->List("C:")), "files: y.bin=4 | dirs: a");
  EXPECT_EQ(Describe(bare->List(JoinPath("C:", "a"))), "files: x.bin=3 | dirs:");

  // Repeated separators inside a path name no empty directories.
  const auto doubled = Parse({"5\tC:\\a\\\\b\\x"});
  EXPECT_EQ(Describe(doubled->List(P("C:\\a"))), "files: | dirs: b");
  EXPECT_EQ(Describe(doubled->List(JoinPath(P("C:\\a"), "b"))), "files: x=5 | dirs:");
}

struct SizeCase {
  const char* text;
  int64_t bytes;
};
// GoogleTest finds PrintTo through the argument's namespace. Without it a failing case would be
// printed as the raw bytes of the struct.
void PrintTo(const SizeCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class PlanSizeTest : public ::testing::TestWithParam<SizeCase> {};

// With a single file in the plan the total equals that file's size, so the parsed number can be
// read back through TotalBytes.
TEST_P(PlanSizeTest, AcceptsDecimalIntegersFromZeroUp) {
  EXPECT_EQ(Parse({std::string(GetParam().text) + "\tC:\\x"})->TotalBytes(), GetParam().bytes);
}

// Space around the number is ignored, and not just ASCII space: C2 A0 is the no-break space and E3
// 80 80 the ideographic one. That literal is split because the 5 would otherwise be read as
// another digit of the hex escape. The last case is 2^63 - 1, the largest size that fits.
INSTANTIATE_TEST_SUITE_P(
    Accepted, PlanSizeTest,
    ::testing::Values(SizeCase{"100", 100}, SizeCase{" 100 ", 100}, SizeCase{"+7", 7},
                      SizeCase{"-0", 0}, SizeCase{"0", 0}, SizeCase{"007", 7},
                      SizeCase{"\xC2\xA0"
                               "5\xE3\x80\x80",
                               5},
                      SizeCase{"9223372036854775807", std::numeric_limits<int64_t>::max()}));

class PlanBadSizeTest : public ::testing::TestWithParam<const char*> {};

// The message quotes the size untrimmed: for a single space it shows ' ' and not ''.
TEST_P(PlanBadSizeTest, RejectsTheSizeAsWritten) {
  const std::string size = GetParam();
  EXPECT_EQ(Rejection({size + "\tC:\\x"}), "Plan line 1: unparseable size '" + size + "'.");
}

// E2 88 92 is the Unicode minus sign, which doesn't count as a sign here. 9223372036854775808 is
// one more than int64_t can hold, while -9223372036854775808 would fit the type but is below zero.
INSTANTIATE_TEST_SUITE_P(Rejected, PlanBadSizeTest,
                         ::testing::Values("", " ", "1.5", "1,000", "1e3", "-1", "- 5", "+", "0x10",
                                           "1 000",
                                           "\xE2\x88\x92"
                                           "1",
                                           "9223372036854775808", "-9223372036854775808"));

struct RejectionCase {
  const char* name;
  std::vector<std::string> lines;
  std::string message;
};
void PrintTo(const RejectionCase& c, std::ostream* os) { *os << c.name; }

class PlanRejectionTest : public ::testing::TestWithParam<RejectionCase> {};

TEST_P(PlanRejectionTest, NamesTheLineAndTheFault) {
  EXPECT_EQ(Rejection(GetParam().lines), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, PlanRejectionTest,
    ::testing::Values(
        RejectionCase{"NoTabAfterSkippedLines",
                      {"# comment", "", "C:\\x.bin"},
                      "Plan line 3: expected 'size<tab>path', got 'C:\\x.bin'."},
        RejectionCase{"IndentedHashIsNoComment",
                      {" \t ", " # x"},
                      "Plan line 2: expected 'size<tab>path', got ' # x'."},
        RejectionCase{"EmptySize", {"\tC:\\x.bin"}, "Plan line 1: unparseable size ''."},
        RejectionCase{"RelativePath",
                      {"1\tdocs/x.bin"},
                      "Plan line 1: '" + P("docs\\x.bin") + "' is not an absolute file path."},
        RejectionCase{"BareRoot",
                      {"1\tC:\\a", "1\t C:/ "},
                      "Plan line 2: '" + P("C:\\") + "' is not an absolute file path."},
        RejectionCase{"BareDrive", {"1\tC:"}, "Plan line 1: 'C:' is not an absolute file path."},
        RejectionCase{
            "BareShare",
            {"1\t\\\\server\\share"},
            "Plan line 1: '" + P("\\\\server\\share") + "' is not an absolute file path."},
        RejectionCase{"DirectoryPath",
                      {"1\tC:\\a\\"},
                      "Plan line 1: '" + P("C:\\a\\") + "' is not an absolute file path."},
        RejectionCase{"ParentComponent",
                      {"1\tC:\\a\\x", "10\tC:/a/../x"},
                      "Plan line 2: '" + P("C:\\a\\..\\x") +
                          "' has a '..' component, which plan paths may not have."},
        RejectionCase{"ParentAsTheFileName",
                      {"10\t\\\\server\\share\\a\\.."},
                      "Plan line 1: '" + P("\\\\server\\share\\a\\..") +
                          "' has a '..' component, which plan paths may not have."},
        RejectionCase{"CurrentComponent",
                      {"10\tC:\\.\\x"},
                      "Plan line 1: '" + P("C:\\.\\x") +
                          "' has a '.' component, which plan paths may not have."},
        RejectionCase{"DotsInNamesAreNames",
                      {"1\tC:\\...\\.x\\..y", "x"},
                      "Plan line 2: expected 'size<tab>path', got 'x'."},
        RejectionCase{"OtherRoot",
                      {"1\tC:\\x", "# c", "2\tD:\\y"},
                      "Plan line 3: '" + P("D:\\y") + "' is on root '" + P("D:\\") +
                          "' but the plan started on '" + P("C:\\") +
                          "'. All files must share one drive root."},
        RejectionCase{"BareDriveAfterDriveRoot",
                      {"1\tC:\\x", "2\tC:y"},
                      "Plan line 2: 'C:y' is on root 'C:' but the plan started on '" + P("C:\\") +
                          "'. All files must share one drive root."},
        RejectionCase{"TotalBeyond64Bits",
                      {"9223372036854775807\tC:\\a", "0\tC:\\b", "1\tC:\\c"},
                      "Plan line 3: the sizes add up to more than 9223372036854775807 bytes."},
        RejectionCase{"NonAsciiRootInAnotherCase",
                      {"1\t\\\\s\xC3\xA9rver\\share\\a", "1\t\\\\S\xC3\x89RVER\\SHARE\\b", "x"},
                      "Plan line 3: expected 'size<tab>path', got 'x'."},
        RejectionCase{
            "OnlyCommentsAndBlanks", {"# one", "", "   ", "#"}, "Plan contains no file lines."},
        RejectionCase{"NoLines", {}, "Plan contains no file lines."}),
    testing::CaseName());

// A path and the byte length of its root, 0 if it has none. The separator is passed in, so the
// rules for both platforms are tested on either one.
struct RootCase {
  const char* path;
  char separator;
  size_t length;
};
void PrintTo(const RootCase& c, std::ostream* os) { *os << '"' << c.path << '"'; }

class PlanRootTest : public ::testing::TestWithParam<RootCase> {};

TEST_P(PlanRootTest, FindsTheRoot) {
  EXPECT_EQ(PlanFileSystem::RootLength(GetParam().path, GetParam().separator), GetParam().length)
      << GetParam().path;
}

// A drive's separator belongs to the root, so "C:\x" gives 3 and "C:x" gives 2. A share's
// following separator doesn't: two separators, "server", one separator and "share" make 2 + 6 + 1
// + 5 = 14. A share lacking its server or share name gives 0 and doesn't fall back to the
// one-separator root, and a digit is no drive letter.
INSTANTIATE_TEST_SUITE_P(
    Windows, PlanRootTest,
    ::testing::Values(RootCase{"C:\\x", '\\', 3}, RootCase{"c:\\", '\\', 3},
                      RootCase{"C:x", '\\', 2}, RootCase{"C:", '\\', 2}, RootCase{"\\x", '\\', 1},
                      RootCase{"\\", '\\', 1}, RootCase{"\\\\server\\share\\x", '\\', 14},
                      RootCase{"\\\\server\\share", '\\', 14}, RootCase{"\\\\server", '\\', 0},
                      RootCase{"\\\\server\\", '\\', 0}, RootCase{"\\\\\\share", '\\', 0},
                      RootCase{"x\\y", '\\', 0}, RootCase{"1:\\x", '\\', 0},
                      RootCase{"", '\\', 0}));

// Drives and shares are recognized with '/' as well, so a plan written on Windows keeps its root
// on Linux. Only the given separator counts: "\x" has no root here, so separators must be
// normalized before this call.
INSTANTIATE_TEST_SUITE_P(Linux, PlanRootTest,
                         ::testing::Values(RootCase{"/data/x", '/', 1}, RootCase{"C:/x", '/', 3},
                                           RootCase{"C:x", '/', 2},
                                           RootCase{"//server/share/x", '/', 14},
                                           RootCase{"//server", '/', 0}, RootCase{"\\x", '/', 0},
                                           RootCase{"data/x", '/', 0}));

TEST(PlanFileSystemTest, NormalizesSeparatorsAndKeys) {
  EXPECT_EQ(PlanFileSystem::NormalizeSeparators("C:/a\\b", '\\'), "C:\\a\\b");
  EXPECT_EQ(PlanFileSystem::NormalizeSeparators("C:/a\\b", '/'), "C:/a/b");
  // A key drops trailing separators of both kinds, so a directory has one key with or without
  // them. Roots are no exception: "C:\" becomes "C:", and a lone "/" leaves nothing.
  EXPECT_EQ(PlanFileSystem::NormalizeKey("C:\\a\\/\\"), "C:\\a");
  EXPECT_EQ(PlanFileSystem::NormalizeKey("C:\\"), "C:");
  EXPECT_EQ(PlanFileSystem::NormalizeKey("/"), "");
}

// The names of a directory's subdirectories, in their order.
std::vector<std::string> Names(const PlanDirectory& directory) {
  std::vector<std::string> names;
  for (const auto& entry : directory.Subdirectories()) names.push_back(entry.first);
  return names;
}

TEST(PlanFileSystemTest, EnsureDirectoryChainMakesEveryMissingAncestorOnce) {
  PlanDirectory root;
  // The drive part stands for root itself, so the first directory made is a. Addresses are
  // compared, not names: another spelling must return the same object, and the reference must
  // still hold after c has been added beside b.
  PlanDirectory& deep = PlanFileSystem::EnsureDirectoryChain(root, P("C:\\a\\b"));
  EXPECT_EQ(&PlanFileSystem::EnsureDirectoryChain(root, P("c:\\A\\b\\")), &deep);
  PlanFileSystem::EnsureDirectoryChain(root, P("C:\\A\\c"));
  EXPECT_EQ(Names(root), std::vector<std::string>{"a"});
  ASSERT_NE(root.FindSubdirectory("A"), nullptr);
  EXPECT_EQ(Names(*root.FindSubdirectory("A")), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(root.FindSubdirectory("A")->FindSubdirectory("B"), &deep);
}

TEST(PlanFileSystemTest, ParsesADeeplyNestedLineInLinearTimeAndSpace) {
  // 50,000 nested directories on one 100 KB line.
  constexpr size_t kDepth = 50'000;
  std::string directory = "C:";
  for (size_t i = 0; i < kDepth; ++i) directory += "\\d";
  // Keeping the full path at each level would take about 50,000 times 50 KB, or 2.5 GB, and a
  // recursive call per level could exhaust the stack, in parsing as well as in destruction.
  const auto plan = Parse({"1\t" + directory + "\\x.bin"});
  EXPECT_EQ(Describe(plan->List(P(directory))), "files: x.bin=1 | dirs:");
  // Each level is two characters long, so cutting two gives the parent directory.
  EXPECT_EQ(Describe(plan->List(P(directory.substr(0, directory.size() - 2)))), "files: | dirs: d");
}

TEST(PlanFileSystemTest, RejectsALineLongerThanAnyRealPathWithoutQuotingIt) {
  const std::string line = "1\tC:\\" + std::string(kMaxPlanLineBytes, 'x');
  EXPECT_EQ(Rejection({"# first", line}), "Plan line 2: the line is longer than " +
                                              std::to_string(kMaxPlanLineBytes) + " bytes.");
  // The longest line allowed is read.
  EXPECT_EQ(Rejection({line.substr(0, kMaxPlanLineBytes), "x"}),
            "Plan line 2: expected 'size<tab>path', got 'x'.");
  // So are comments and blank lines: their reader cannot know where they end.
  EXPECT_EQ(Rejection({"#" + line}), "Plan line 1: the line is longer than " +
                                         std::to_string(kMaxPlanLineBytes) + " bytes.");
  EXPECT_EQ(
      Rejection({"", std::string(kMaxPlanLineBytes + 1, ' ')}),
      "Plan line 2: the line is longer than " + std::to_string(kMaxPlanLineBytes) + " bytes.");
}

TEST(PlanFileSystemTest, QuotesAtMostTheStartOfALongText) {
  // 2,000 bytes of "ä" without a tab: the quote ends after whole characters and an ellipsis.
  std::string line;
  while (line.size() < 2000) line += "\xC3\xA4";
  const std::string message = Rejection({line});
  const std::string prefix = "Plan line 1: expected 'size<tab>path', got '";
  ASSERT_TRUE(message.starts_with(prefix)) << message;
  // 1,024 bytes are 512 characters of two bytes, so the cut splits none of them. E2 80 A6 is the
  // ellipsis.
  const std::string quoted = message.substr(prefix.size());
  // Compared as a condition: a failure would print two kilobytes.
  EXPECT_TRUE(quoted == line.substr(0, 1024) + "\xE2\x80\xA6'.") << quoted.size() << " bytes";
  // The error about a second root names the root the plan started on and not the long path of the
  // first line, so it stays short.
  EXPECT_LT(Rejection({"1\tC:\\" + line, "2\tD:\\x"}).size(), 1200u);
}

struct TimestampCase {
  const char* path;
  int64_t minutes_back;
};
void PrintTo(const TimestampCase& c, std::ostream* os) { *os << '"' << c.path << '"'; }

class PlanTimestampTest : public ::testing::TestWithParam<TimestampCase> {};

// The hash picks a number of whole minutes before a fixed instant. The result depends on neither
// the clock nor the machine, so the expected values can be written down as constants.
TEST_P(PlanTimestampTest, DatesBackByTheHashOfThePath) {
  constexpr int64_t kNewest = 639'211'392'000'000'000;  // 2026-08-01 00:00 UTC
  EXPECT_EQ(PlanFileSystem::SynthesizeTimestamp(GetParam().path).ticks,
            kNewest - GetParam().minutes_back * 60 * Timestamp::kTicksPerSecond);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PlanTimestampTest,
    ::testing::Values(TimestampCase{"abc", 2'044'331},
                      // Both separators hash as '\', so every system gives the same times.
                      TimestampCase{"\\data\\x.bin", 1'030'992},
                      TimestampCase{"/data/x.bin", 1'030'992},
                      // Ä is one UTF-16 unit, the emoji a surrogate pair.
                      TimestampCase{"C:\\\xC3\x84\\\xF0\x9F\x98\x80.bin", 2'565'134},
                      // A byte that is no UTF-8 counts as a unit of its own value.
                      TimestampCase{"C:\\\xFFx", 1'615'843}));

// Ties the "abc" case to the calendar: 2,044,331 minutes are 1,419 days, 16 hours and 11 minutes,
// which leads back from midnight to 07:49. It also checks that Unix seconds and ticks meet at the
// same value.
TEST(PlanFileSystemTest, SynthesizedTimeOfAbcIsSeptember2022) {
  EXPECT_EQ(PlanFileSystem::SynthesizeTimestamp("abc"),
            Timestamp::FromUnix(1'662'882'540, 0));  // 2022-09-11 07:49:00 UTC
}

// A line source that counts how often it was read and whether it still exists.
struct TrackedSource {
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  struct Guard {
    std::shared_ptr<bool> alive;
    ~Guard() { *alive = false; }
  };

  PlanFileSystem::LineSource Make(std::vector<std::string> lines, bool then_throw) {
    auto guard = std::make_shared<Guard>(Guard{alive});
    auto next = Lines(std::move(lines));
    return [guard, next, then_throw]() -> std::optional<std::string> {
      std::optional<std::string> line = next();
      // Throws only where the lines would have ended, so the parser has already taken in valid
      // lines when the error arrives.
      if (!line && then_throw) throw std::ios_base::failure("disk went away");
      return line;
    };
  }
};

TEST(PlanFileSystemTest, AnErrorOfTheLineSourcePassesThroughAndTheSourceIsReleased) {
  TrackedSource source;
  try {
    PlanFileSystem::Parse(source.Make({"1\tC:\\x"}, true));
    FAIL() << "the source's error was swallowed";
  } catch (const std::ios_base::failure& error) {
    // The standard library may add the text of an error code to the message, so it is searched for
    // and not compared whole.
    EXPECT_NE(std::string(error.what()).find("disk went away"), std::string::npos);
  }
  EXPECT_FALSE(*source.alive);
}

TEST(PlanFileSystemTest, ReleasesTheLineSourceAfterSuccessAndFormatErrors) {
  TrackedSource accepted;
  PlanFileSystem::Parse(accepted.Make({"1\tC:\\x"}, false));
  EXPECT_FALSE(*accepted.alive);
  TrackedSource rejected;
  EXPECT_THROW(PlanFileSystem::Parse(rejected.Make({"x"}, false)), PlanFormatError);
  EXPECT_FALSE(*rejected.alive);
}

int ProcessId() {
#ifdef _WIN32
  return _getpid();
#else
  return getpid();
#endif
}

class PlanFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // A parameterised test's name holds a '/', which would make a folder below another.
    std::string name = std::string("tamsek_plan_") + info->name();
    std::replace(name.begin(), name.end(), '/', '_');
    // The process id and a counter keep two runs of the suite on one machine apart; a folder
    // that exists anyway belongs to someone else and is not taken over.
    static int counter = 0;
    name += "_" + std::to_string(ProcessId()) + "_" + std::to_string(counter++);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
    ASSERT_TRUE(std::filesystem::create_directory(folder)) << folder << " exists already";
    folder_ = folder;
  }
  void TearDown() override {
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }

  std::string Write(const std::string& bytes) {
    const std::filesystem::path path = folder_ / "plan.txt";
    // Binary mode keeps CR and LF as given, where text mode on Windows would turn LF into CR LF.
    // The unnamed stream closes at the end of this statement, so the file is complete before its
    // path is returned. A second call in the same test replaces the first file.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  // Writes the byte-order mark and then two bytes per unit: U+00E4 becomes E4 00 in little-endian
  // and 00 E4 in big-endian. Surrogates are written as they stand, two units for one character.
  static std::string Utf16(std::u16string_view text, bool little_endian) {
    std::string bytes = little_endian ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t unit : text) {
      const char low = static_cast<char>(unit & 0xFF);
      const char high = static_cast<char>(unit >> 8);
      bytes += little_endian ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
  }

  static std::string RejectionOfFile(const std::string& path) {
    try {
      PlanFileSystem::ParseFile(path);
      return "accepted";
    } catch (const PlanFormatError& error) {
      return error.what();
    }
  }

  std::filesystem::path folder_;
};

TEST_F(PlanFileTest, EndsLinesAtLfCrAndCrLf) {
  // "bad" is line 5 only if CR LF ends one line and a lone CR ends another.
  EXPECT_EQ(RejectionOfFile(Write("# c\r\n1\tC:\\a\r2\tC:\\b\n\r\nbad\r\n")),
            "Plan line 5: expected 'size<tab>path', got 'bad'.");
  // The last line has no line end and must still be read.
  const auto plan = PlanFileSystem::ParseFile(Write("1\tC:\\a\r2\tC:\\b\r\n3\tC:\\c"));
  EXPECT_EQ(Describe(plan->List(P("C:\\"))), "files: a=1 b=2 c=3 | dirs:");
}

TEST_F(PlanFileTest, KeepsLineEndsThatStraddleTheReadBuffer) {
  // The comment fills the first 64 KiB read up to its CR; the LF comes with the next read.
  const std::string comment = "#" + std::string(64 * 1024 - 2, 'x');
  EXPECT_EQ(RejectionOfFile(Write(comment + "\r\n5\tC:\\x.bin\r\nbad")),
            "Plan line 3: expected 'size<tab>path', got 'bad'.");
}

TEST_F(PlanFileTest, SkipsAUtf8ByteOrderMark) {
  // Left in place, the mark would become part of the first line's size. The literal is split so
  // that the 1 isn't read as a digit of the hex escape.
  const auto plan =
      PlanFileSystem::ParseFile(Write("\xEF\xBB\xBF"
                                      "1\tC:\\\xC3\xA4.bin\n"));
  EXPECT_EQ(Describe(plan->List(P("C:\\"))), "files: \xC3\xA4.bin=1 | dirs:");
}

TEST_F(PlanFileTest, ReadsUtf16InBothByteOrders) {
  for (bool little_endian : {true, false}) {
    // U+1F600 takes two units in UTF-16 and must come out as the single four-byte UTF-8 sequence
    // F0 9F 98 80.
    const auto plan = PlanFileSystem::ParseFile(
        Write(Utf16(u"# c\r\n1\tC:\\\u00e4\\\U0001F600.bin\r\n", little_endian)));
    EXPECT_EQ(Describe(plan->List(P("C:\\\xC3\xA4"))), "files: \xF0\x9F\x98\x80.bin=1 | dirs:")
        << little_endian;
  }
}

TEST_F(PlanFileTest, ReadsUtf32InBothByteOrders) {
  for (bool little_endian : {true, false}) {
    // The explicit length keeps the zero bytes, at which a plain literal would end. The
    // little-endian mark begins with FF FE, the whole UTF-16 mark, so the reader has to tell the
    // longer one apart first.
    std::string bytes =
        little_endian ? std::string("\xFF\xFE\0\0", 4) : std::string("\0\0\xFE\xFF", 4);
    for (char32_t c : std::u32string(U"# c\r\n1\tC:\\\u00e4\\\U0001F600.bin\r\n")) {
      char unit[4];
      for (int i = 0; i < 4; ++i) {
        // Byte i, counted from the lowest, goes to place i or to 3 - i: U+1F600 becomes 00 F6 01
        // 00 in little-endian and 00 01 F6 00 in big-endian.
        unit[little_endian ? i : 3 - i] = static_cast<char>((c >> (8 * i)) & 0xFF);
      }
      bytes.append(unit, 4);
    }
    const auto plan = PlanFileSystem::ParseFile(Write(bytes));
    EXPECT_EQ(Describe(plan->List(P("C:\\\xC3\xA4"))), "files: \xF0\x9F\x98\x80.bin=1 | dirs:")
        << little_endian;
  }
}

TEST_F(PlanFileTest, ReplacesInvalidUtf32Units) {
  // A unit beyond U+10FFFF, a surrogate and three bytes of an unfinished unit.
  const std::string bytes = std::string("\xFF\xFE\0\0", 4) + std::string("x\0\0\0\0\0\x11\0", 8) +
                            std::string("\0\xD8\0\0", 4) + std::string("y\0\0", 3);
  // EF BF BD is the replacement character U+FFFD. The unit 0x00110000 gives one, the surrogate
  // 0xD800 gives one, and the three leftover bytes give one together, not one each.
  EXPECT_EQ(RejectionOfFile(Write(bytes)),
            "Plan line 1: expected 'size<tab>path', got 'x\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD'.");
}

TEST_F(PlanFileTest, StopsReadingAtALineBeyondTheLimit) {
#ifdef _WIN32
  GTEST_SKIP() << "extending a file writes its zeros on Windows; the rule is the same there";
#else
  // One line of 1 GiB of zero bytes, then a line to be read. The zeros are a hole in a file on
  // tmpfs, which reads them from one shared zero page: no memory, and a tenth of a second.
  const std::filesystem::path shm("/dev/shm");
  if (!std::filesystem::is_directory(shm)) GTEST_SKIP() << "no /dev/shm to hold a sparse file";
  const std::filesystem::path path = shm / ("tamsek_plan_huge_" + std::to_string(getpid()));
  struct Remove {
    std::filesystem::path path;
    ~Remove() { std::filesystem::remove(path); }
  } remove{path};
  {
    std::ofstream out(path, std::ios::binary);
    out.seekp(std::streamoff{1} << 30);
    out << "\n2\tC:\\x";
  }
  PlanFileReader reader(path.string());
  EXPECT_EQ(reader.NextLine().value_or("").size(), kMaxPlanLineBytes + 1);
  // Nothing after it is read, so the line's end and the next line are never reached.
  EXPECT_EQ(reader.NextLine(), std::nullopt);
  EXPECT_EQ(RejectionOfFile(path.string()), "Plan line 1: the line is longer than " +
                                                std::to_string(kMaxPlanLineBytes) + " bytes.");
#endif
}

TEST_F(PlanFileTest, JoinsASurrogatePairSplitByTheReadBuffer) {
  // The first read holds the byte-order mark and 32767 units; the pair's first half is the last.
  const std::u16string comment = u"#" + std::u16string(32759, u'x');
  // The comment's 32,760 units, the line feed and the five units of "7<tab>C:\" make 32,766, so
  // the first surrogate is unit 32,767. With the two-byte mark that fills exactly 65,536 bytes.
  const auto plan =
      PlanFileSystem::ParseFile(Write(Utf16(comment + u"\n7\tC:\\\U0001F600.bin", true)));
  EXPECT_EQ(Describe(plan->List(P("C:\\"))), "files: \xF0\x9F\x98\x80.bin=7 | dirs:");
}

TEST_F(PlanFileTest, AnEmptyFileHasNoFileLines) {
  EXPECT_EQ(RejectionOfFile(Write("")), "Plan contains no file lines.");
  // A mark on its own leaves no text, and must not be taken for a line without a tab.
  EXPECT_EQ(RejectionOfFile(Write("\xEF\xBB\xBF")), "Plan contains no file lines.");
}

TEST_F(PlanFileTest, AFileThatCannotBeReadIsAReadError) {
  const std::string missing = (folder_ / "missing.txt").string();
  try {
    PlanFileSystem::ParseFile(missing);
    FAIL() << "a missing file was read";
  } catch (const PlanReadError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Couldn't open the plan file '" + missing + "': No such file or directory");
  }
}

// A name that is no regular file: the plan, and the reason the whole message ends with.
struct NotAFileCase {
  const char* name;
  std::function<std::string(const std::filesystem::path& folder)> make;
  const char* reason;
};
void PrintTo(const NotAFileCase& c, std::ostream* os) { *os << c.name; }

class PlanNotAFileTest : public PlanFileTest, public ::testing::WithParamInterface<NotAFileCase> {};

TEST_P(PlanNotAFileTest, IsRefusedBeforeAnythingIsRead) {
  const std::string plan = GetParam().make(folder_);
  if (plan.empty()) GTEST_SKIP() << "this system has no such file";
  try {
    PlanFileSystem::ParseFile(plan);
    FAIL() << "it was read as a plan";
  } catch (const PlanReadError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Couldn't open the plan file '" + plan + "': " + GetParam().reason);
  }
}

std::vector<NotAFileCase> NotAFileCases() {
  std::vector<NotAFileCase> cases{
      {"Folder", [](const std::filesystem::path& folder) { return folder.string(); },
       "Is a directory"},
      {"LinkToAFolder",
       [](const std::filesystem::path& folder) {
         std::error_code error;
         std::filesystem::create_directory_symlink(folder, folder / "link", error);
         return error ? std::string() : (folder / "link").string();
       },
       "Is a directory"}};
#ifndef _WIN32
  // Endless: a reader that took it would never end.
  cases.push_back({"Device", [](const std::filesystem::path&) { return std::string("/dev/zero"); },
                   "Not a regular file"});
  // Opening it for reading would wait for a writer that never comes.
  cases.push_back({"PipeWithoutAWriter",
                   [](const std::filesystem::path& folder) {
                     const std::string fifo = (folder / "fifo").string();
                     return mkfifo(fifo.c_str(), 0600) == 0 ? fifo : std::string();
                   },
                   "Not a regular file"});
#endif
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Names, PlanNotAFileTest, ::testing::ValuesIn(NotAFileCases()),
                         testing::CaseName());

TEST_F(PlanFileTest, AStoppedReadEndsAtItsNextReadOfTheFile) {
  const std::string plan = Write("1\tC:\\x\n");
  std::stop_source stop;
  stop.request_stop();
  try {
    PlanFileSystem::ParseFile(plan, stop.get_token());
    FAIL() << "the plan was read although asked to stop";
  } catch (const PlanReadStopped& error) {
    EXPECT_EQ(std::string(error.what()), "Stopped reading the plan file '" + plan + "'.");
  }
}

TEST(PlanScanTest, ScansAPlanIntoATreeWithItsTotals) {
  const auto plan = Parse({"# a small plan", "100\tC:\\a\\x.bin", "50\tC:\\a\\x.bin",
                           "0\tC:\\a\\empty.bin", "25\tC:\\b\\c\\y.bin", "", "5\tC:\\z.bin"});
  auto session = std::make_shared<ScanSession>(plan->Root(), plan, std::nullopt, std::nullopt);
  // A default stop_token can never ask for a stop, so the scan runs to its end, and get() waits
  // for it.
  const ScanResult result = session->RunAsync(std::stop_token()).get();

  EXPECT_EQ(result.FinalState, ScanState::Complete);
  const DirectoryNode& root = *result.Root;
  EXPECT_EQ(root.Name(), plan->Root());
  // 100 + 50 + 0 + 25 + 5 = 180 bytes: the scan must add up repeated paths just as the parser
  // does.
  EXPECT_EQ(root.TotalBytes(), plan->TotalBytes());
  EXPECT_EQ(root.TotalItems(), 4);  // the repeated path twice, the empty file not at all

  // Both lines for x.bin count, giving 150 bytes and two items, although the node keeps one entry
  // under that name. The empty file has an entry but adds no item.
  const DirectoryNode* a = root.FindSubdirectory("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->FullPath(), P("C:\\a"));
  EXPECT_EQ(a->TotalBytes(), 150);
  EXPECT_EQ(a->TotalItems(), 2);
  EXPECT_EQ(a->Files().size(), 2u);  // x.bin once, empty.bin
  const std::optional<FileEntryView> empty = a->FindFile("empty.bin");
  ASSERT_TRUE(empty.has_value());
  EXPECT_FALSE(empty->Counted);

  const DirectoryNode* b = root.FindSubdirectory("b");
  ASSERT_NE(b, nullptr);
  const DirectoryNode* c = b->FindSubdirectory("c");
  ASSERT_NE(c, nullptr);
  // b holds no file itself, so its 25 bytes have come up from c.
  EXPECT_EQ(b->TotalBytes(), 25);
  EXPECT_EQ(c->State(), ScanState::Complete);
  EXPECT_TRUE(c->FindFile("y.bin").has_value());
}

TEST(PlanScanTest, ScansAPlan65000LevelsDeepInTimeInProportionToIt) {
  // As deep as one line may reach: 65,000 nested one-letter folders, one file at the bottom.
  constexpr size_t kDepth = 65'000;
  std::string line = "7\tC:";
  for (size_t i = 0; i < kDepth; ++i) line += "\\d";
  line += "\\x.bin";
  const auto plan = Parse({line});
  auto session = std::make_shared<ScanSession>(plan->Root(), plan, std::nullopt, std::nullopt);
  const auto start = std::chrono::steady_clock::now();
  const ScanResult result = session->RunAsync(std::stop_token()).get();
  const auto elapsed = std::chrono::steady_clock::now() - start;

  EXPECT_EQ(result.FinalState, ScanState::Complete);
  EXPECT_EQ(result.Root->TotalBytes(), 7);
  size_t depth = 0;
  const DirectoryNode* node = result.Root.get();
  for (; !node->Subdirectories().empty(); ++depth) node = node->Subdirectories()[0];
  EXPECT_EQ(depth, kDepth);
  EXPECT_TRUE(node->FindFile("x.bin").has_value());
  // A few milliseconds of work; a listing that cost each directory its depth took minutes. The
  // bound leaves room for a loaded machine and a sanitizer.
  EXPECT_LT(elapsed, std::chrono::seconds(5))
      << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() << " ms";
}

}  // namespace
}  // namespace tamsek
