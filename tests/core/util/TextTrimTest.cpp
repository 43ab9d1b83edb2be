#include "util/TextTrim.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "support/CaseName.h"
#include "util/DriveLetter.h"

namespace tamsek {
namespace {

struct TrimCase {
  const char* name;
  std::string_view text;
  std::string_view trimmed;
};
void PrintTo(const TrimCase& c, std::ostream* os) { *os << c.name; }

class UnicodeTrimTest : public ::testing::TestWithParam<TrimCase> {};

TEST_P(UnicodeTrimTest, RemovesUnicodeWhiteSpaceAtBothEnds) {
  EXPECT_EQ(TrimUnicodeWhitespace(GetParam().text), GetParam().trimmed);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, UnicodeTrimTest,
    ::testing::Values(TrimCase{"Empty", "", ""}, TrimCase{"OnlyBlanks", " \t\r\n", ""},
                      TrimCase{"AsciiAround", " \t100 ", "100"},
                      // No-break space, ideographic space, line separator, NEL.
                      TrimCase{"UnicodeAround", "\xC2\xA0x\xE3\x80\x80\xE2\x80\xA8\xC2\x85", "x"},
                      TrimCase{"InsideKept", " a \xC2\xA0 b ", "a \xC2\xA0 b"},
                      // The zero-width space is a format character, not white space.
                      TrimCase{"ZeroWidthSpaceKept", "\xE2\x80\x8Bx", "\xE2\x80\x8Bx"},
                      TrimCase{"InvalidBytesKept", " \xFF\xA0 ", "\xFF\xA0"},
                      TrimCase{"NonWhiteMultiByteAtEnd", "x\xC3\xA4 ", "x\xC3\xA4"}),
    testing::CaseName());

TEST(DriveLetterTest, NeedsAnAsciiLetterAndAColon) {
  for (std::string_view yes : {"C:", "c:\\x", "Z:/", "a:b"})
    EXPECT_TRUE(StartsWithDriveLetter(yes));
  // The colon has to be the second byte: in "CC:" it is the third, and likewise in the last text,
  // whose non-ASCII letter takes two bytes.
  for (std::string_view no : {"", "C", ":", "1:", "\\\\a", "CC:", "\xC3\xA4:"}) {
    EXPECT_FALSE(StartsWithDriveLetter(no)) << no;
  }
}

}  // namespace
}  // namespace tamsek
