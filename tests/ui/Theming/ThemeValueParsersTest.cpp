#include "Theming/ThemeValueParsers.h"

#include <gtest/gtest.h>
#include <ostream>

#include <QLocale>
#include "Theming/ThemeTestSupport.h"

namespace tamsek {
namespace {

struct ColorCase {
  const char16_t* text;
  QRgb argb;
};
void PrintTo(const ColorCase& c, std::ostream* os) {
  *os << '"' << QString::fromUtf16(c.text).toStdString() << '"';
}

class ColorAccepted : public ::testing::TestWithParam<ColorCase> {};

TEST_P(ColorAccepted, GivesTheColour) {
  QString error;
  const std::optional<QColor> color =
      ThemeValueParsers::ParseColor(QStringView(GetParam().text), &error);
  ASSERT_TRUE(color) << error.toStdString();
  EXPECT_EQ(color->rgba(), GetParam().argb);
}

INSTANTIATE_TEST_SUITE_P(HexAndNames, ColorAccepted,
                         ::testing::Values(ColorCase{u"#fff", 0xffffffff},
                                           ColorCase{u"#8abc", 0x88aabbcc},  // alpha first
                                           ColorCase{u"#63106f", 0xff63106f},
                                           ColorCase{u"#63106F", 0xff63106f},
                                           ColorCase{u"#80ff0000", 0x80ff0000},  // alpha first
                                           ColorCase{u"Red", 0xffff0000},
                                           ColorCase{u"darkSLATEblue", 0xff483d8b},
                                           ColorCase{u"transparent", 0x00000000}));

class ColorRejected : public ::testing::TestWithParam<const char16_t*> {};

TEST_P(ColorRejected, QuotesTheText) {
  QString error;
  EXPECT_FALSE(ThemeValueParsers::ParseColor(QStringView(GetParam()), &error));
  EXPECT_EQ(error, QStringLiteral("Invalid color string: '%1'.").arg(QStringView(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Malformed, ColorRejected,
                         ::testing::Values(u"", u"#", u"#ff", u"#fffff", u"#1234567", u"#ggg",
                                           u" #fff", u"#fff ", u"red ", u"light blue", u"notacolor",
                                           u"rgb(1,2,3)", u"#+ff", u"ff0000"));

struct NumberCase {
  const char16_t* text;
  double value;
};
void PrintTo(const NumberCase& c, std::ostream* os) {
  *os << '"' << QString::fromUtf16(c.text).toStdString() << '"';
}

class NumberAccepted : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberAccepted, GivesTheValue) {
  QString error;
  const std::optional<double> value =
      ThemeValueParsers::ParseNumber(QStringView(GetParam().text), &error);
  ASSERT_TRUE(value) << error.toStdString();
  EXPECT_DOUBLE_EQ(*value, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(InvariantForms, NumberAccepted,
                         ::testing::Values(NumberCase{u"11", 11}, NumberCase{u"1,000.5", 1000.5},
                                           NumberCase{u"1e1", 10}, NumberCase{u"-2.5", -2.5},
                                           NumberCase{u"+3", 3}, NumberCase{u".5", 0.5},
                                           NumberCase{u"5.", 5}, NumberCase{u"1E-2", 0.01},
                                           NumberCase{u"2.5e+2", 250}, NumberCase{u"1,,000", 1000},
                                           NumberCase{u" 7 ", 7}));

class NumberRejected : public ::testing::TestWithParam<const char16_t*> {};

TEST_P(NumberRejected, QuotesTheTrimmedText) {
  QString error;
  const QStringView text(GetParam());
  EXPECT_FALSE(ThemeValueParsers::ParseNumber(text, &error));
  EXPECT_EQ(
      error,
      QStringLiteral("The input string '%1' was not in a correct format.").arg(text.trimmed()));
}

INSTANTIATE_TEST_SUITE_P(Malformed, NumberRejected,
                         ::testing::Values(u"12px", u",5", u"1.2.3", u"1.000,5", u"e5", u"1e",
                                           u"1e+", u"-", u".", u"1 000", u"0x10", u"NaN",
                                           u"Infinity", u"1e400", u"\u0661\u0662", u" 12px "));

TEST(NumberParser, IgnoresTheCurrentLocale) {
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  QString error;
  EXPECT_EQ(ThemeValueParsers::ParseNumber(u"1.5", &error), 1.5);
  EXPECT_EQ(ThemeValueParsers::ParseNumber(u"1,5", &error), 15);
  QLocale::setDefault(saved);
}

struct ListCase {
  const char16_t* text;
  QMarginsF thickness;
};
void PrintTo(const ListCase& c, std::ostream* os) {
  *os << '"' << QString::fromUtf16(c.text).toStdString() << '"';
}

class ThicknessAccepted : public ::testing::TestWithParam<ListCase> {};

TEST_P(ThicknessAccepted, GivesTheSides) {
  QString error;
  const std::optional<QMarginsF> thickness =
      ThemeValueParsers::ParseThickness(QStringView(GetParam().text), &error);
  ASSERT_TRUE(thickness) << error.toStdString();
  EXPECT_EQ(*thickness, GetParam().thickness);
}

INSTANTIATE_TEST_SUITE_P(OneTwoOrFour, ThicknessAccepted,
                         ::testing::Values(ListCase{u"8", QMarginsF(8, 8, 8, 8)},
                                           ListCase{u"10,4", QMarginsF(10, 4, 10, 4)},
                                           ListCase{u"1 2 3 4", QMarginsF(1, 2, 3, 4)},
                                           ListCase{u"1 , 2,3 ,  4", QMarginsF(1, 2, 3, 4)},
                                           ListCase{u"-1.5,2e1", QMarginsF(-1.5, 20, -1.5, 20)}));

class ThicknessRejected : public ::testing::TestWithParam<const char16_t*> {};

TEST_P(ThicknessRejected, IsInvalidThickness) {
  QString error;
  EXPECT_FALSE(ThemeValueParsers::ParseThickness(QStringView(GetParam()), &error));
  EXPECT_EQ(error, QStringLiteral("Invalid Thickness."));
}

INSTANTIATE_TEST_SUITE_P(Malformed, ThicknessRejected,
                         ::testing::Values(u"", u"1,2,3", u"1,2,3,4,5", u"1,", u",1", u"1,,2", u"a",
                                           u"1px", u"1;2"));

TEST(CornerRadiusParser, TakesOneOrFourValues) {
  QString error;
  EXPECT_EQ(ThemeValueParsers::ParseCornerRadius(u"4", &error), (CornerRadius{4, 4, 4, 4}));
  EXPECT_EQ(ThemeValueParsers::ParseCornerRadius(u"1,2 3,4", &error), (CornerRadius{1, 2, 3, 4}));
  for (const QStringView text : {u"1,2", u"1,2,3", u"1,2,3,4,5", u"x", u""}) {
    error.clear();
    EXPECT_FALSE(ThemeValueParsers::ParseCornerRadius(text, &error))
        << text.toString().toStdString();
    EXPECT_EQ(error, QStringLiteral("Invalid CornerRadius."));
  }
}

TEST(FontFamilyParser, SplitsAtCommasAndStripsFontSources) {
  const FontFamily family =
      ThemeValueParsers::ParseFontFamily(u" fonts:Inter#Inter , DejaVu Sans,,");
  EXPECT_EQ(family.Names,
            QStringList({QStringLiteral("fonts:Inter#Inter"), QStringLiteral("DejaVu Sans")}));
  EXPECT_EQ(family.FamilyNames(),
            QStringList({QStringLiteral("Inter"), QStringLiteral("DejaVu Sans")}));
}

}  // namespace
}  // namespace tamsek
