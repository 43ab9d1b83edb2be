#include "support/CaseName.h"
#include "util/Utf16Text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace tamsek {
namespace {

struct Utf16Case {
  const char* name;
  std::u16string utf16;
  std::string utf8;
};
void PrintTo(const Utf16Case& c, std::ostream* os) { *os << c.name; }

class Utf16RoundTripTest : public ::testing::TestWithParam<Utf16Case> {};

TEST_P(Utf16RoundTripTest, ConvertsBothWays) {
  const Utf16Case& c = GetParam();
  EXPECT_EQ(Utf16ToUtf8(std::u16string_view(c.utf16)), c.utf8);
  // The unit type is given explicitly because nothing in the UTF-8 argument tells which one is
  // wanted.
  EXPECT_EQ(Utf8ToUtf16<char16_t>(c.utf8), c.utf16);
}

INSTANTIATE_TEST_SUITE_P(
    Names, Utf16RoundTripTest,
    ::testing::Values(Utf16Case{"Empty", u"", ""},
                      Utf16Case{"Ascii", u"C:\\Users\\a.txt", "C:\\Users\\a.txt"},
                      Utf16Case{"TwoByte", u"Gr\u00FC\u00DFe",
                                "Gr\xC3\xBC\xC3\x9F"
                                "e"},
                      Utf16Case{"ThreeByte", u"\u65E5\u672C", "\xE6\x97\xA5\xE6\x9C\xAC"},
                      Utf16Case{"SurrogatePair", u"\U0001F600", "\xF0\x9F\x98\x80"},
                      Utf16Case{"HighestCodePoint", u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
                      // Windows allows unpaired surrogates in names; they must come back unchanged.
                      Utf16Case{"LoneHighSurrogate", std::u16string{u'a', char16_t{0xD800}, u'b'},
                                "a\xED\xA0\x80"
                                "b"},
                      Utf16Case{"LoneLowSurrogateAtEnd", std::u16string{u'a', char16_t{0xDFFF}},
                                "a\xED\xBF\xBF"},
                      Utf16Case{"LowBeforeHigh", std::u16string{char16_t{0xDC00}, char16_t{0xD800}},
                                "\xED\xB0\x80\xED\xA0\x80"}),
    testing::CaseName());

struct MalformedCase {
  const char* name;
  std::string utf8;
  std::u16string utf16;
};
void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

class MalformedUtf8Test : public ::testing::TestWithParam<MalformedCase> {};

// The count of replacements matters as well as their place: a sequence cut off after two bytes
// gives two U+FFFD, not one.
TEST_P(MalformedUtf8Test, ReplacesEachBadByte) {
  EXPECT_EQ(Utf8ToUtf16<char16_t>(GetParam().utf8), GetParam().utf16);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, MalformedUtf8Test,
    ::testing::Values(MalformedCase{"StrayContinuation",
                                    "a\x80"
                                    "b",
                                    u"a\uFFFDb"},
                      MalformedCase{"TruncatedAtEnd", "a\xE6\x97", u"a\uFFFD\uFFFD"},
                      MalformedCase{"OverlongSlash", "\xC0\xAF", u"\uFFFD\uFFFD"},
                      MalformedCase{"OverlongThreeByte", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
                      MalformedCase{"AboveUnicode", "\xF4\x90\x80\x80",
                                    u"\uFFFD\uFFFD\uFFFD\uFFFD"},
                      MalformedCase{"BrokenSequence",
                                    "\xE6"
                                    "a",
                                    u"\uFFFDa"}),
    testing::CaseName());

}  // namespace
}  // namespace tamsek
