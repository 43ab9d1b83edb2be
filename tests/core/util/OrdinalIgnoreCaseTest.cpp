#include "util/OrdinalIgnoreCase.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "support/CaseName.h"
#include "util/Utf16Text.h"

namespace tamsek {
namespace {

struct CaseFoldCase {
  const char* name;
  std::u16string a;
  std::u16string b;
  int order;  // the sign of comparing a with b
};
void PrintTo(const CaseFoldCase& c, std::ostream* os) { *os << c.name; }

// Reduces a comparison result to -1, 0 or 1, so the tests rely on its sign and not its size.
int Sign(int value) { return (value > 0) - (value < 0); }

class OrdinalIgnoreCaseTest : public ::testing::TestWithParam<CaseFoldCase> {};

// Each pair is also compared the other way round, where the sign must flip, because sorting needs
// an order that doesn't contradict itself.
TEST_P(OrdinalIgnoreCaseTest, ComparesUpperCasedUnitsInBothEncodings) {
  const CaseFoldCase& c = GetParam();
  const std::string a8 = Utf16ToUtf8(std::u16string_view(c.a));
  const std::string b8 = Utf16ToUtf8(std::u16string_view(c.b));
  EXPECT_EQ(Sign(CompareOrdinalIgnoreCase(std::u16string_view(c.a), c.b)), c.order);
  EXPECT_EQ(Sign(CompareOrdinalIgnoreCase(std::u16string_view(c.b), c.a)), -c.order);
  EXPECT_EQ(Sign(CompareOrdinalIgnoreCase(std::string_view(a8), b8)), c.order);
  EXPECT_EQ(EqualsOrdinalIgnoreCase(a8, b8), c.order == 0);
  // Folding gives equal texts exactly for texts that compare equal.
  EXPECT_EQ(FoldOrdinalIgnoreCase(std::u16string_view(c.a)) ==
                FoldOrdinalIgnoreCase(std::u16string_view(c.b)),
            c.order == 0);
  EXPECT_EQ(FoldOrdinalIgnoreCase(std::string_view(a8)) == FoldOrdinalIgnoreCase(b8), c.order == 0);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, OrdinalIgnoreCaseTest,
    ::testing::Values(
        CaseFoldCase{"AsciiLetters", u"readme.TXT", u"README.txt", 0},
        CaseFoldCase{"UmlautA", u"C:\\\u00E4\\x", u"C:\\\u00C4\\X", 0},
        CaseFoldCase{"SharpSStaysAndIsNotDoubleS", u"stra\u00DFe", u"STRASSE", 1},
        CaseFoldCase{"SharpSIsNotCapitalSharpS", u"\u00DF", u"\u1E9E", -1},
        CaseFoldCase{"GreekSigmaAndFinalSigma", u"\u03C3\u03C2", u"\u03A3\u03A3", 0},
        CaseFoldCase{"GreekWithIotaSubscript", u"\u1FB3", u"\u1FBC", 0},
        CaseFoldCase{"MicroSignIsGreekMu", u"\u00B5", u"\u039C", 0},
        CaseFoldCase{"Cyrillic", u"\u0436\u0451\u043B\u0443\u0434\u044C",
                     u"\u0416\u0401\u041B\u0423\u0414\u042C", 0},
        CaseFoldCase{"DotlessIStaysApartFromI", u"\u0131", u"I", 1},
        CaseFoldCase{"DotlessIStaysApartFromSmallI", u"\u0131", u"i", 1},
        CaseFoldCase{"CapitalDottedIStaysApartFromI", u"\u0130", u"i", 1},
        CaseFoldCase{"LongSStaysApartFromS", u"\u017F", u"s", 1},
        CaseFoldCase{"TitlecaseDigraph", u"\u01C5\u01C6", u"\u01C4\u01C4", 0},
        CaseFoldCase{"SmallYWithDiaeresis", u"\u00FF", u"\u0178", 0},
        CaseFoldCase{"FullwidthLetters", u"\uFF41", u"\uFF21", 0},
        // Surrogates stay as they are, so supplementary letters keep their case.
        CaseFoldCase{"DeseretKeepsItsCase", u"\U00010428", u"\U00010400", 1},
        // Order is by upper-cased unit: 'a' becomes 'A', which is below '_'.
        CaseFoldCase{"OrderFollowsUpperCase", u"a", u"_", -1},
        CaseFoldCase{"PrefixFirst", u"ab", u"AB\u00E4", -1},
        // UTF-16 order, not code-point order: a surrogate sorts below U+E000 and above.
        CaseFoldCase{"SupplementaryBelowPrivateUse", u"\U00010000", u"\uFF21", -1},
        CaseFoldCase{"Empty", u"", u"", 0}),
    testing::CaseName());

// Bytes that are not valid UTF-8 are kept and compared as they are. They must not be merged into
// one replacement character, or two different names would count as equal. Valid letters beside
// them still fold: C3 A4 becomes C3 84 after an untouched FF.
TEST(OrdinalIgnoreCaseTest, RawBytesStayApart) {
  EXPECT_FALSE(EqualsOrdinalIgnoreCase("a\xFF", "a\xFE"));
  EXPECT_FALSE(EqualsOrdinalIgnoreCase("\xE4", "\xC3\xA4"));  // raw byte, not the letter ä
  EXPECT_TRUE(EqualsOrdinalIgnoreCase("x\xFF", "X\xFF"));
  EXPECT_EQ(FoldOrdinalIgnoreCase(std::string_view("a\xFF\xC3\xA4")), "A\xFF\xC3\x84");
}

// U+00DF and U+0149 have no upper case that is a single unit, so they stay, and folding never
// changes the number of units here.
TEST(OrdinalIgnoreCaseTest, FoldKeepsLettersWithoutASingleUpperCase) {
  EXPECT_EQ(FoldOrdinalIgnoreCase(std::u16string_view(u"stra\u00DFe \u01C6 \u0149")),
            u"STRA\u00DFE \u01C4 \u0149");
  EXPECT_EQ(ToUpperOrdinal(u'\u0101'), u'\u0100');  // stride-two runs map every other unit
  EXPECT_EQ(ToUpperOrdinal(u'\u0100'), u'\u0100');
}

// The two forms of the letter are less in neither direction, so a sorted container treats them as
// the same key.
TEST(OrdinalIgnoreCaseTest, LessOrdersSortedContainers) {
  OrdinalIgnoreCaseLess less;
  EXPECT_TRUE(less("b", "C"));
  EXPECT_TRUE(less("C", "d"));
  EXPECT_FALSE(less("\xC3\xA4", "\xC3\x84"));
  EXPECT_FALSE(less("\xC3\x84", "\xC3\xA4"));
}

}  // namespace
}  // namespace tamsek
