#include "Theming/ThemeInfo.h"

#include <gtest/gtest.h>
#include <ostream>

#include "Theming/DensityPreset.h"
#include "Theming/ThemeTestSupport.h"

namespace tamsek {
namespace {

struct DisplayNameCase {
  const char16_t* name;
  std::optional<QString> explicit_name;
  const char16_t* shown;
};
void PrintTo(const DisplayNameCase& c, std::ostream* os) {
  *os << '"' << QString::fromUtf16(c.name).toStdString() << '"';
}

class ThemeDisplayName : public ::testing::TestWithParam<DisplayNameCase> {};

TEST_P(ThemeDisplayName, IsExplicitOrTheNameSplitAtCaseChanges) {
  ThemeInfo theme;
  theme.Name = QString::fromUtf16(GetParam().name);
  theme.ExplicitDisplayName = GetParam().explicit_name;
  EXPECT_EQ(theme.DisplayName(), QString::fromUtf16(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(
    Names, ThemeDisplayName,
    ::testing::Values(DisplayNameCase{u"SolarizedDark", std::nullopt, u"Solarized Dark"},
                      DisplayNameCase{u"myTheme", std::nullopt, u"my Theme"},
                      DisplayNameCase{u"Dark", std::nullopt, u"Dark"},
                      DisplayNameCase{u"ABCTheme", std::nullopt, u"ABCTheme"},
                      DisplayNameCase{u"Dark2", std::nullopt, u"Dark2"},
                      DisplayNameCase{u"Solarized", std::nullopt, u"Solarized"},
                      DisplayNameCase{u"\u00c9t\u00e9Nuit", std::nullopt, u"\u00c9t\u00e9 Nuit"},
                      DisplayNameCase{u"aBcD", std::nullopt, u"a Bc D"},
                      DisplayNameCase{u"SolarizedDark", QStringLiteral("   "), u"Solarized Dark"},
                      DisplayNameCase{u"SolarizedDark", QStringLiteral(" Sun "), u" Sun "}));

TEST(ThemeInfo, ComparesItsFiveMembersButNotTheDisplayName) {
  ThemeInfo base;
  base.Name = QStringLiteral("MyTheme");
  base.FilePath = QStringLiteral("/t/MyTheme.axaml");
  ThemeInfo same = base;
  EXPECT_EQ(base, same);
  ThemeInfo variants[5] = {base, base, base, base, base};
  variants[0].Name = QStringLiteral("mytheme");
  variants[1].IsBundled = true;
  variants[2].BundledResourceName = QStringLiteral("Tamsek.UI.Styles.MyTheme.axaml");
  variants[3].FilePath = std::nullopt;
  variants[4].ExplicitDisplayName = QStringLiteral("My Theme");
  for (const ThemeInfo& other : variants) EXPECT_NE(base, other);
  // The same display name, computed or explicit, does not make the records equal.
  EXPECT_EQ(variants[4].DisplayName(), base.DisplayName());
}

TEST(DensityPreset, ScalesCompactAndSpaciousOnly) {
  EXPECT_EQ(Scale(DensityPreset::Compact), 0.6);
  EXPECT_EQ(Scale(DensityPreset::Comfortable), 1.0);
  EXPECT_EQ(Scale(DensityPreset::Spacious), 1.4);
  EXPECT_EQ(Scale(static_cast<DensityPreset>(7)), 1.0);
  EXPECT_EQ(Scale(static_cast<DensityPreset>(-1)), 1.0);
}

struct DensityCase {
  std::optional<QString> text;
  DensityPreset expected;
};
void PrintTo(const DensityCase& c, std::ostream* os) {
  *os << (c.text ? '"' + c.text->toStdString() + '"' : std::string("no text"));
}

class DensityPresetTextTest : public ::testing::TestWithParam<DensityCase> {};

TEST_P(DensityPresetTextTest, ReadsNamesIgnoringCaseAndNumbers) {
  EXPECT_EQ(ParseDensityPreset(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DensityPresetTextTest,
    ::testing::Values(DensityCase{QStringLiteral("spacious"), DensityPreset::Spacious},
                      DensityCase{QStringLiteral("COMPACT"), DensityPreset::Compact},
                      DensityCase{QStringLiteral(" Compact "), DensityPreset::Compact},
                      DensityCase{QStringLiteral("2"), DensityPreset::Spacious},
                      DensityCase{QStringLiteral("0"), DensityPreset::Compact},
                      DensityCase{QStringLiteral("roomy"), DensityPreset::Comfortable},
                      DensityCase{QString(), DensityPreset::Comfortable},
                      DensityCase{std::nullopt, DensityPreset::Comfortable},
                      DensityCase{QStringLiteral("7"), static_cast<DensityPreset>(7)}));

TEST(DensityPresetNameTest, NamesTheThreeAndNumbersTheRest) {
  EXPECT_EQ(DensityPresetName(DensityPreset::Compact), QStringLiteral("Compact"));
  EXPECT_EQ(DensityPresetName(DensityPreset::Comfortable), QStringLiteral("Comfortable"));
  EXPECT_EQ(DensityPresetName(DensityPreset::Spacious), QStringLiteral("Spacious"));
  EXPECT_EQ(DensityPresetName(static_cast<DensityPreset>(7)), QStringLiteral("7"));
}

}  // namespace
}  // namespace tamsek
