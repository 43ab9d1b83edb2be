#include "Theming/ThemeDictionaryParser.h"

#include <gtest/gtest.h>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <ostream>

#include "Theming/EntityBudget.h"
#include "Theming/ThemeTestSupport.h"
#include "support/CaseName.h"

namespace tamsek {
namespace {

using testing::ThemeDocument;
using testing::XmlReaderError;

std::optional<ThemeDictionary> ParseBody(QStringView body, QString* error) {
  return ThemeDictionaryParser::Parse(ThemeDocument(body), error);
}

// The reader's own message for `text`, followed by where it stopped.
bool IsReaderMessage(const QString& error, const QString& text) {
  const QRegularExpression form(QStringLiteral("^%1\\.? Line \\d+, position \\d+\\.$")
                                    .arg(QRegularExpression::escape(XmlReaderError(text))));
  return form.match(error).hasMatch();
}

struct RejectCase {
  const char* name;
  const char16_t* body;
  const char16_t* message;
};
void PrintTo(const RejectCase& c, std::ostream* os) { *os << c.name; }

class ParserRejects : public ::testing::TestWithParam<RejectCase> {};

TEST_P(ParserRejects, WithTheExactMessage) {
  QString error;
  EXPECT_FALSE(ParseBody(GetParam().body, &error));
  EXPECT_EQ(error, QString::fromUtf16(GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(
    Grammar, ParserRejects,
    ::testing::Values(
        RejectCase{"MissingKey", u"<Color>#fff</Color>",
                   u"<Color> is missing its x:Key attribute."},
        RejectCase{"KeyWithoutNamespace", u"<x:Double Key=\"A\">1</x:Double>",
                   u"<Double> is missing its x:Key attribute."},
        RejectCase{"DuplicateOnUnsupportedKind",
                   u"<Color x:Key=\"A\">#fff</Color><Style x:Key=\"A\" />",
                   u"Duplicate x:Key 'A'."},
        RejectCase{"DuplicateEmptyKey", u"<x:String x:Key=\"\" /><x:String x:Key=\"\" />",
                   u"Duplicate x:Key ''."},
        RejectCase{"Style", u"<Style x:Key=\"S\" />",
                   u"Unsupported element <Style>. Themes may contain: Color, SolidColorBrush, "
                   u"FontFamily, Thickness, CornerRadius, x:Double, x:String."},
        RejectCase{"Setter", u"<Setter x:Key=\"S\" />",
                   u"Unsupported element <Setter>. Themes may contain: Color, SolidColorBrush, "
                   u"FontFamily, Thickness, CornerRadius, x:Double, x:String."},
        RejectCase{"NestedDictionary", u"<ResourceDictionary x:Key=\"S\" />",
                   u"Unsupported element <ResourceDictionary>. Themes may contain: Color, "
                   u"SolidColorBrush, FontFamily, Thickness, CornerRadius, x:Double, x:String."},
        RejectCase{"KindIsCaseSensitive", u"<color x:Key=\"S\">#fff</color>",
                   u"Unsupported element <color>. Themes may contain: Color, SolidColorBrush, "
                   u"FontFamily, Thickness, CornerRadius, x:Double, x:String."},
        RejectCase{"EmptyDouble", u"<x:Double x:Key=\"A\"></x:Double>",
                   u"<Double x:Key=\"A\"> has an empty value."},
        RejectCase{"BlankColor", u"<Color x:Key=\"C\">  </Color>",
                   u"<Color x:Key=\"C\"> has an empty value."},
        RejectCase{"EmptyThickness", u"<Thickness x:Key=\"T\" />",
                   u"<Thickness x:Key=\"T\"> has an empty value."},
        RejectCase{"EmptyFontFamily", u"<FontFamily x:Key=\"F\"><!-- none --></FontFamily>",
                   u"<FontFamily x:Key=\"F\"> has an empty value."},
        RejectCase{"EmptyCornerRadius", u"<CornerRadius x:Key=\"R\"/>",
                   u"<CornerRadius x:Key=\"R\"> has an empty value."},
        RejectCase{"BrushWithoutColor", u"<SolidColorBrush x:Key=\"B\" />",
                   u"<SolidColorBrush x:Key=\"B\"> is missing its Color attribute."},
        RejectCase{"BrushColorInXamlNamespace", u"<SolidColorBrush x:Key=\"B\" x:Color=\"#fff\" />",
                   u"<SolidColorBrush x:Key=\"B\"> is missing its Color attribute."},
        RejectCase{"BrushToBrush",
                   u"<Color x:Key=\"C\">#fff</Color>"
                   u"<SolidColorBrush x:Key=\"A\" Color=\"{StaticResource C}\" />"
                   u"<SolidColorBrush x:Key=\"B\" Color=\"{StaticResource A}\" />",
                   u"<SolidColorBrush x:Key=\"B\"> references 'A', which is not a Color defined "
                   u"in this theme file."},
        RejectCase{"BrushToNumber",
                   u"<x:Double x:Key=\"N\">1</x:Double>"
                   u"<SolidColorBrush x:Key=\"B\" Color=\"{StaticResource N}\" />",
                   u"<SolidColorBrush x:Key=\"B\"> references 'N', which is not a Color defined "
                   u"in this theme file."},
        RejectCase{"BrushToMissingKey",
                   u"<SolidColorBrush x:Key=\"B\" Color=\"{StaticResource colorA}\" />"
                   u"<Color x:Key=\"ColorA\">#fff</Color>",
                   u"<SolidColorBrush x:Key=\"B\"> references 'colorA', which is not a Color "
                   u"defined in this theme file."},
        RejectCase{"NumberWithUnit", u"<x:Double x:Key=\"A\"> 12px </x:Double>",
                   u"The input string '12px' was not in a correct format."},
        RejectCase{"BadColor", u"<Color x:Key=\"C\"> #12 </Color>",
                   u"Invalid color string: '#12'."},
        RejectCase{"BadBrushColorUntrimmed", u"<SolidColorBrush x:Key=\"B\" Color=\" #fff\" />",
                   u"Invalid color string: ' #fff'."},
        RejectCase{"LowerCaseStaticResource",
                   u"<Color x:Key=\"C\">#fff</Color>"
                   u"<SolidColorBrush x:Key=\"B\" Color=\"{staticresource C}\" />",
                   u"Invalid color string: '{staticresource C}'."},
        RejectCase{"ReferenceWithoutName",
                   u"<SolidColorBrush x:Key=\"B\" Color=\"{StaticResource }\" />",
                   u"Invalid color string: '{StaticResource }'."},
        RejectCase{"BadThickness", u"<Thickness x:Key=\"T\">1,2,3</Thickness>",
                   u"Invalid Thickness."},
        RejectCase{"BadCornerRadius", u"<CornerRadius x:Key=\"R\">1,2</CornerRadius>",
                   u"Invalid CornerRadius."},
        RejectCase{"FirstFailureWins", u"<Style x:Key=\"S\" /><Color>#fff</Color>",
                   u"Unsupported element <Style>. Themes may contain: Color, SolidColorBrush, "
                   u"FontFamily, Thickness, CornerRadius, x:Double, x:String."}),
    testing::CaseName());

TEST(ThemeDictionaryParser, RequiresAResourceDictionaryRoot) {
  QString error;
  EXPECT_FALSE(ThemeDictionaryParser::Parse(QStringLiteral("<Styles><Color x:Key=\"A\" "
                                                           "xmlns:x=\"urn:x\">#fff</Color>"
                                                           "</Styles>"),
                                            &error));
  EXPECT_EQ(error, QStringLiteral("A theme file's root element must be <ResourceDictionary>."));
  // The root's namespace plays no part.
  EXPECT_TRUE(ThemeDictionaryParser::Parse(
      QStringLiteral("<ResourceDictionary xmlns=\"urn:any\" />"), &error));
}

// Malformed XML reports the XML reader's own message, even when a rule was broken earlier.
TEST(ThemeDictionaryParser, ReportsMalformedXmlWithTheReadersMessage) {
  const QString texts[] = {
      QString(),
      QStringLiteral("not xml at all"),
      QStringLiteral("<?xml version=\"1.0\"?>"),
      ThemeDocument(u"<Color x:Key=\"A\">#fff</Colour>"),
      ThemeDocument(u"<Style x:Key=\"S\" /><Color x:Key=\"A\">#fff"),
      ThemeDocument(u"<y:Color y:Key=\"A\">#fff</y:Color>"),
      ThemeDocument(u"") + QStringLiteral("<ResourceDictionary />"),
      QStringLiteral("<Styles><Unclosed></Styles>"),
  };
  for (const QString& text : texts) {
    QString error;
    EXPECT_FALSE(ThemeDictionaryParser::Parse(text, &error)) << text.toStdString();
    ASSERT_FALSE(XmlReaderError(text).isEmpty());
    EXPECT_TRUE(IsReaderMessage(error, text)) << error.toStdString();
  }
}

TEST(ThemeDictionaryParser, ReadsEveryKind) {
  QString error;
  const std::optional<ThemeDictionary> dictionary = ParseBody(
      u"<!-- comments, text and processing instructions between entries mean nothing -->"
      u"stray text<?pi data?>"
      u"<SolidColorBrush x:Key=\"Forward\" Color=\"  {StaticResource   ColorA  }  \" Extra=\"x\"/>"
      u"<Color x:Key=\"ColorA\" Opacity=\"0.5\">\n  #336699\n</Color>"
      u"<Color x:Key=\"colora\"><![CDATA[#abc]]></Color>"
      u"<SolidColorBrush x:Key=\"Literal\" Color=\"#80ff0000\"><Ignored/></SolidColorBrush>"
      u"<FontFamily x:Key=\"Font\">fonts:Inter#Inter, Cascadia Mono</FontFamily>"
      u"<Thickness x:Key=\"Pad\">10,4</Thickness>"
      u"<CornerRadius x:Key=\"Radius\">1 2 3 4</CornerRadius>"
      u"<Double xmlns=\"urn:other\" x:Key=\"Size\">1,000.5</Double>"
      u"<x:String x:Key=\"DisplayName\" />"
      u"<x:String x:Key=\"Spaced\">  a <b>nested</b> c  </x:String>"
      u"<x:String x:Key=\"\">empty key</x:String>",
      &error);
  ASSERT_TRUE(dictionary) << error.toStdString();
  const ThemeDictionary expected = {
      {QStringLiteral("Forward"), SolidColorBrush{QColor(0x33, 0x66, 0x99)}},
      {QStringLiteral("ColorA"), QColor(0x33, 0x66, 0x99)},
      {QStringLiteral("colora"), QColor(0xaa, 0xbb, 0xcc)},
      {QStringLiteral("Literal"), SolidColorBrush{QColor(0xff, 0, 0, 0x80)}},
      {QStringLiteral("Font"),
       FontFamily{{QStringLiteral("fonts:Inter#Inter"), QStringLiteral("Cascadia Mono")}}},
      {QStringLiteral("Pad"), QMarginsF(10, 4, 10, 4)},
      {QStringLiteral("Radius"), CornerRadius{1, 2, 3, 4}},
      {QStringLiteral("Size"), 1000.5},
      {QStringLiteral("DisplayName"), QStringLiteral("")},
      {QStringLiteral("Spaced"), QStringLiteral("  a nested c  ")},
      {QString(), QStringLiteral("empty key")},
  };
  EXPECT_EQ(*dictionary, expected);
}

TEST(ThemeDictionaryParser, RecognisesOnlyTheExactStaticResourceForm) {
  QString name;
  EXPECT_TRUE(ThemeDictionaryParser::TryParseStaticResourceRef(u" {StaticResource  A } ", &name));
  EXPECT_EQ(name, QStringLiteral("A"));
  for (const QStringView value :
       {u"{StaticResource }", u"{StaticResource}", u"{StaticResource A", u"{staticresource A}",
        u"{StaticResource\tA}", u"{DynamicResource A}", u"#fff"}) {
    EXPECT_FALSE(ThemeDictionaryParser::TryParseStaticResourceRef(value, &name))
        << value.toString().toStdString();
    EXPECT_TRUE(name.isEmpty());
  }
}

// Entities: internal ones expand within the reader's limit, external ones never, and recursive
// or exponential ones fail in the reader.
TEST(ThemeDictionaryParser, DoesNotExpandExternalEntities) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString secret = dir.filePath(QStringLiteral("secret.txt"));
  testing::WriteFile(secret, "#123456");
  const QString text =
      QStringLiteral("<!DOCTYPE ResourceDictionary [<!ENTITY ext SYSTEM \"file://%1\">]>")
          .arg(secret) +
      ThemeDocument(u"<Color x:Key=\"A\">&ext;</Color>");
  QString error;
  EXPECT_FALSE(ThemeDictionaryParser::Parse(text, &error));
  EXPECT_EQ(error, QStringLiteral("<Color x:Key=\"A\"> has an empty value."));
}

TEST(ThemeDictionaryParser, ExpandsInternalEntitiesButRefusesRecursionAndBlowUp) {
  QString error;
  const std::optional<ThemeDictionary> internal = ThemeDictionaryParser::Parse(
      QStringLiteral("<!DOCTYPE ResourceDictionary [<!ENTITY red \"#ff0000\">]>") +
          ThemeDocument(u"<Color x:Key=\"A\">&red;</Color>"),
      &error);
  ASSERT_TRUE(internal) << error.toStdString();
  EXPECT_EQ(internal->value(QStringLiteral("A")), ThemeValue(QColor(Qt::red)));

  QString laughs = QStringLiteral("<!DOCTYPE ResourceDictionary [<!ENTITY l0 \"lol\">");
  for (int level = 1; level <= 12; ++level) {
    laughs += QStringLiteral("<!ENTITY l%1 \"%2\">")
                  .arg(level)
                  .arg(QStringLiteral("&l%1;").arg(level - 1).repeated(10));
  }
  laughs += QStringLiteral("]>");
  const QString texts[] = {
      QStringLiteral("<!DOCTYPE ResourceDictionary [<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">]>") +
          ThemeDocument(u"<x:String x:Key=\"A\">&a;</x:String>"),
      laughs + ThemeDocument(u"<x:String x:Key=\"A\">&l12;</x:String>"),
  };
  for (const QString& text : texts) {
    EXPECT_FALSE(ThemeDictionaryParser::Parse(text, &error));
    EXPECT_TRUE(IsReaderMessage(error, text)) << error.toStdString();
  }
}

// A document that declares an entity of 4,000 characters (`e`, or `f` made of two 2,000-character
// halves) and uses it `uses` times in a string.
// `n` is 1,333 references to the empty `z`: it expands to nothing, yet the reader takes in its
// 3,999 characters at each use.
QString ManyEntityUses(int uses, QStringView entity = u"e", QStringView extra = {}) {
  return QStringLiteral(
             "<!DOCTYPE ResourceDictionary [<!ENTITY e \"%1\"><!ENTITY h \"%2\">"
             "<!ENTITY f \"&h;&h;\"><!ENTITY z \"\"><!ENTITY n \"%3\">]>")
             .arg(QString(4000, u'a'), QString(2000, u'b'), QStringLiteral("&z;").repeated(1333)) +
         ThemeDocument(QStringLiteral("%1<x:String x:Key=\"A\">%2</x:String>")
                           .arg(extra, QStringLiteral("&%1;").arg(entity).repeated(uses)));
}

TEST(EntityBudget, CountsEveryUseOfEveryEntityUpToTenMillionCharacters) {
  // 2,500 uses of 4,000 characters are the most allowed.
  EXPECT_FALSE(EntityBudget::IsExceeded(ManyEntityUses(2500)));
  EXPECT_TRUE(EntityBudget::IsExceeded(ManyEntityUses(2501)));
  EXPECT_TRUE(EntityBudget::IsExceeded(ManyEntityUses(2501, u"f")));  // through a chain
  const QString in_attribute = QStringLiteral("<SolidColorBrush x:Key=\"B\" Color=\"%1\"/>")
                                   .arg(QStringLiteral("&e;").repeated(2501));
  EXPECT_TRUE(EntityBudget::IsExceeded(ManyEntityUses(0, u"e", in_attribute)));
  EXPECT_TRUE(EntityBudget::IsExceeded(ManyEntityUses(2501, u"n")));  // nothing comes out
  // References in a comment or CDATA section expand nothing.
  const QString skipped =
      QStringLiteral("<!-- %1 --><![CDATA[%1]]>").arg(QStringLiteral("&e;").repeated(2501));
  EXPECT_FALSE(EntityBudget::IsExceeded(ManyEntityUses(1, u"e", skipped)));
  // Inside a processing instruction, the openings of comments and CDATA sections are plain text:
  // the references between two such instructions are expanded and count.
  for (const char16_t* open : {u"<!--", u"<![CDATA["}) {
    const QString between =
        QStringLiteral("<?p %1 ?><x:String x:Key=\"B\">%2</x:String><?p --> ]]> ?>")
            .arg(QStringView(open), QStringLiteral("&e;").repeated(2501));
    EXPECT_TRUE(EntityBudget::IsExceeded(ManyEntityUses(0, u"e", between)))
        << QString::fromUtf16(open).toStdString();
  }
  EXPECT_FALSE(EntityBudget::IsExceeded(ThemeDocument(u"<x:String x:Key=\"A\">&amp;</x:String>")));
}

TEST(ThemeDictionaryParser, RefusesEntitiesThatExpandPastTheBudgetWithoutExpandingThem) {
  QString error;
  const std::optional<ThemeDictionary> few =
      ThemeDictionaryParser::Parse(ManyEntityUses(50, u"f"), &error);
  ASSERT_TRUE(few) << error.toStdString();
  EXPECT_EQ(std::get<QString>(few->value(QStringLiteral("A"))), QString(200'000, u'b'));

  EXPECT_FALSE(ThemeDictionaryParser::Parse(ManyEntityUses(2501), &error));
  EXPECT_EQ(error, QStringLiteral("The theme file's entity references expand to more than "
                                  "10,000,000 characters."));
}

TEST(ThemeDictionaryParser, ParsesAHugeFile) {
  constexpr int kEntries = 50000;
  QString body;
  for (int i = 0; i < kEntries; ++i) {
    body += QStringLiteral("<x:Double x:Key=\"K%1\">%1</x:Double>\n").arg(i);
  }
  body += QStringLiteral("<x:String x:Key=\"Long\">%1</x:String>").arg(QString(4'000'000, u'a'));
  QString error;
  const std::optional<ThemeDictionary> dictionary = ParseBody(body, &error);
  ASSERT_TRUE(dictionary) << error.toStdString();
  EXPECT_EQ(dictionary->size(), kEntries + 1);
  EXPECT_EQ(dictionary->value(QStringLiteral("K49999")), ThemeValue(49999.0));

  body += QStringLiteral("<x:Double x:Key=\"K0\">0</x:Double>");
  EXPECT_FALSE(ParseBody(body, &error));
  EXPECT_EQ(error, QStringLiteral("Duplicate x:Key 'K0'."));
}

}  // namespace
}  // namespace tamsek
