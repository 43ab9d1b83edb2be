#include <gtest/gtest.h>
#include <QXmlStreamReader>
#include <array>

#include "Theming/StartupThemeDictionary.h"
#include "Theming/ThemeDictionaryParser.h"
#include "Theming/ThemeManager.h"
#include "Theming/ThemeTestSupport.h"

namespace tamsek {
namespace {

// Every key of the built-in themes in file order, with the element that defines it and its text
// in Dark, Light, SolarizedDark and SolarizedLight (one text when all four agree).
struct ExpectedEntry {
  QStringView key;
  QStringView element;
  std::array<QStringView, 4> texts;

  QStringView Text(int theme) const { return texts[1].isNull() ? texts[0] : texts[theme]; }
};

constexpr ExpectedEntry kExpected[] = {
    {u"ColorBackgroundPrimary", u"Color", {u"#1a1a1a", u"#f0f0f0", u"#002b36", u"#fdf6e3"}},
    {u"ColorBackgroundPanel", u"Color", {u"#252525", u"#fafafa", u"#073642", u"#eee8d5"}},
    {u"ColorBackgroundToolbar", u"Color", {u"#1e1e1e", u"#e6e6e6", u"#073642", u"#eee8d5"}},
    {u"ColorBackgroundStatus", u"Color", {u"#1a1a1a", u"#ececec", u"#002b36", u"#fdf6e3"}},
    {u"ColorSplitter", u"Color", {u"#181818", u"#d6d6d6", u"#00212b", u"#d8d0ba"}},
    {u"ColorTextPrimary", u"Color", {u"#dddddd", u"#262626", u"#839496", u"#657b83"}},
    {u"ColorTextMuted", u"Color", {u"#888888", u"#757575", u"#586e75", u"#93a1a1"}},
    {u"ColorTextWarning", u"Color", {u"#e0a050", u"#9a6a14", u"#b58900", u"#b58900"}},
    {u"ColorAccent", u"Color", {u"#63106f", u"#63106f", u"#268bd2", u"#268bd2"}},
    {u"ColorBorderSubtle", u"Color", {u"#333333", u"#d0d0d0", u"#0e4756", u"#d5cdb4"}},
    {u"SystemAccentColor", u"Color", {u"#63106f", u"#63106f", u"#268bd2", u"#268bd2"}},
    {u"SystemAccentColorLight1", u"Color", {u"#82408c", u"#82408c", u"#51a2db", u"#51a2db"}},
    {u"SystemAccentColorLight2", u"Color", {u"#a170a9", u"#a170a9", u"#7db9e4", u"#7db9e4"}},
    {u"SystemAccentColorLight3", u"Color", {u"#b993be", u"#b993be", u"#9dcbeb", u"#9dcbeb"}},
    {u"SystemAccentColorDark1", u"Color", {u"#4f0d59", u"#4f0d59", u"#1e6fa8", u"#1e6fa8"}},
    {u"SystemAccentColorDark2", u"Color", {u"#3d0a45", u"#3d0a45", u"#185682", u"#185682"}},
    {u"SystemAccentColorDark3", u"Color", {u"#2d0732", u"#2d0732", u"#113f5e", u"#113f5e"}},
    {u"BrushBackgroundPrimary", u"SolidColorBrush", {u"{StaticResource ColorBackgroundPrimary}"}},
    {u"BrushBackgroundPanel", u"SolidColorBrush", {u"{StaticResource ColorBackgroundPanel}"}},
    {u"BrushBackgroundToolbar", u"SolidColorBrush", {u"{StaticResource ColorBackgroundToolbar}"}},
    {u"BrushBackgroundStatus", u"SolidColorBrush", {u"{StaticResource ColorBackgroundStatus}"}},
    {u"BrushSplitter", u"SolidColorBrush", {u"{StaticResource ColorSplitter}"}},
    {u"BrushTextPrimary", u"SolidColorBrush", {u"{StaticResource ColorTextPrimary}"}},
    {u"BrushTextMuted", u"SolidColorBrush", {u"{StaticResource ColorTextMuted}"}},
    {u"BrushTextWarning", u"SolidColorBrush", {u"{StaticResource ColorTextWarning}"}},
    {u"BrushAccent", u"SolidColorBrush", {u"{StaticResource ColorAccent}"}},
    {u"BrushProportionTrack", u"SolidColorBrush", {u"{StaticResource ColorBorderSubtle}"}},
    {u"ColorTreemapPalette00", u"Color", {u"#7a3145", u"#cf9aab", u"#268bd2", u"#268bd2"}},
    {u"ColorTreemapPalette01", u"Color", {u"#8f6336", u"#d3b184", u"#b58900", u"#b58900"}},
    {u"ColorTreemapPalette02", u"Color", {u"#4a7a45", u"#9fc39a", u"#2aa198", u"#2aa198"}},
    {u"ColorTreemapPalette03", u"Color", {u"#224a5d", u"#8db8c9", u"#dc322f", u"#dc322f"}},
    {u"ColorTreemapPalette04", u"Color", {u"#54406e", u"#ac9ecb", u"#859900", u"#859900"}},
    {u"ColorTreemapPalette05", u"Color", {u"#6e3839", u"#cd9c95", u"#6c71c4", u"#6c71c4"}},
    {u"ColorTreemapPalette06", u"Color", {u"#5d5e3a", u"#bcbd8b", u"#cb4b16", u"#cb4b16"}},
    {u"ColorTreemapPalette07", u"Color", {u"#3f3d56", u"#a5a4bd", u"#d33682", u"#d33682"}},
    {u"ColorTreemapFreeSpace", u"Color", {u"#242428", u"#e2e2e2", u"#073642", u"#eee8d5"}},
    {u"BrushTreemapBorder", u"SolidColorBrush", {u"#0a0a0a", u"#ffffff", u"#00212b", u"#fdf6e3"}},
    {u"BrushTreemapHoverBorder",
     u"SolidColorBrush",
     {u"#3a3540", u"#55606e", u"#93a1a1", u"#586e75"}},
    {u"FontUI", u"FontFamily", {u"fonts:Inter#Inter"}},
    {u"FontMono", u"FontFamily", {u"Cascadia Mono,Consolas,DejaVu Sans Mono,monospace"}},
    {u"FontSizeSmall", u"Double", {u"11"}},
    {u"FontSizeMedium", u"Double", {u"14"}},
    {u"FontSizeLarge", u"Double", {u"16"}},
    {u"DensityPadding", u"Thickness", {u"8"}},
    {u"DensityPaddingButton", u"Thickness", {u"10,4"}},
    {u"DensityPaddingButtonSmall", u"Thickness", {u"8,4"}},
    {u"DensityPaddingDialogButton", u"Thickness", {u"14,6"}},
    {u"DensityRowMinHeight", u"Double", {u"32"}},
    {u"CornerRadius", u"CornerRadius", {u"4"}},
    {u"BorderWidth", u"Thickness", {u"1"}},
    {u"SplitterThickness", u"Double", {u"4"}},
    {u"TreemapInnerPadding", u"Double", {u"4"}},
    {u"ThemeVariant", u"String", {u"Dark", u"Light", u"Dark", u"Light"}},
};

constexpr QStringView kThemeNames[] = {u"Dark", u"Light", u"SolarizedDark", u"SolarizedLight"};

const ExpectedEntry& EntryFor(QStringView key) {
  for (const ExpectedEntry& entry : kExpected) {
    if (entry.key == key) return entry;
  }
  ADD_FAILURE() << "no expected entry " << key.toString().toStdString();
  return kExpected[0];
}

// The value a text stands for, read with Qt's own conversions rather than the theme parser's.
ThemeValue ExpectedValue(const ExpectedEntry& entry, int theme) {
  const QString text = entry.Text(theme).toString();
  const QStringList parts = text.split(u',');
  if (entry.element == u"Color") return QColor::fromString(text);
  if (entry.element == u"SolidColorBrush") {
    if (!text.startsWith(u"{StaticResource ")) return SolidColorBrush{QColor::fromString(text)};
    const QStringView referenced = QStringView(text).sliced(16).chopped(1);
    return SolidColorBrush{QColor::fromString(EntryFor(referenced).Text(theme))};
  }
  if (entry.element == u"FontFamily") return FontFamily{parts};
  if (entry.element == u"Double") return text.toDouble();
  if (entry.element == u"Thickness") {
    const double horizontal = parts.first().toDouble();
    const double vertical = parts.last().toDouble();
    return QMarginsF(horizontal, vertical, horizontal, vertical);
  }
  if (entry.element == u"CornerRadius") {
    const double all = text.toDouble();
    return CornerRadius{all, all, all, all};
  }
  return text;
}

QString BuiltInThemeText(int theme) {
  ThemeInfo info;
  info.Name = kThemeNames[theme].toString();
  info.IsBundled = true;
  info.BundledResourceName = QStringLiteral("Tamsek.UI.Styles.%1.axaml").arg(kThemeNames[theme]);
  QString error;
  const std::optional<QString> text = ThemeManager::ReadThemeText(info, &error);
  EXPECT_TRUE(text) << error.toStdString();
  return text.value_or(QString());
}

struct FileEntry {
  QString element;
  QString key;
  QString color_attribute;
};

// The root's namespace and its children as written, read straight from the XML.
QList<FileEntry> ReadFileEntries(const QString& text, QString* root_namespace) {
  QList<FileEntry> entries;
  QXmlStreamReader reader(text);
  if (!reader.readNextStartElement()) return entries;
  *root_namespace = reader.namespaceUri().toString();
  while (reader.readNextStartElement()) {
    const QXmlStreamAttributes attributes = reader.attributes();
    entries.append({reader.name().toString(),
                    attributes
                        .value(QStringLiteral("http://schemas.microsoft.com/winfx/2006/xaml"),
                               QStringLiteral("Key"))
                        .toString(),
                    attributes.value(QString(), QStringLiteral("Color")).toString()});
    reader.skipCurrentElement();
  }
  return entries;
}

class BuiltInTheme : public ::testing::TestWithParam<int> {};

TEST_P(BuiltInTheme, FileHoldsEveryKeyInOrderInTheProgramsNamespace) {
  const int theme = GetParam();
  QString root_namespace;
  const QList<FileEntry> entries = ReadFileEntries(BuiltInThemeText(theme), &root_namespace);
  EXPECT_EQ(root_namespace, QStringLiteral("urn:tamsek:theme"));
  ASSERT_EQ(entries.size(), std::size(kExpected));
  for (qsizetype i = 0; i < entries.size(); ++i) {
    const ExpectedEntry& expected = kExpected[i];
    EXPECT_EQ(entries[i].key, expected.key);
    EXPECT_EQ(entries[i].element, expected.element) << expected.key.toString().toStdString();
    if (expected.element == u"SolidColorBrush") {
      EXPECT_EQ(entries[i].color_attribute, expected.Text(theme));
    }
  }
}

TEST_P(BuiltInTheme, ParsesToTheTableValues) {
  const int theme = GetParam();
  QString error;
  const std::optional<ThemeDictionary> dictionary =
      ThemeDictionaryParser::Parse(BuiltInThemeText(theme), &error);
  ASSERT_TRUE(dictionary) << error.toStdString();
  EXPECT_EQ(dictionary->size(), 53);
  for (const ExpectedEntry& entry : kExpected) {
    const QString key = entry.key.toString();
    ASSERT_TRUE(dictionary->contains(key)) << key.toStdString();
    EXPECT_EQ(dictionary->value(key), ExpectedValue(entry, theme)) << key.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(AllFour, BuiltInTheme, ::testing::Range(0, 4),
                         [](const ::testing::TestParamInfo<int>& param_info) {
                           return kThemeNames[param_info.param].toString().toStdString();
                         });

TEST(BuiltInThemes, OnlyTheTreemapBordersHaveLiteralBrushColours) {
  QString root_namespace;
  QStringList literal_brushes;
  for (const FileEntry& entry : ReadFileEntries(BuiltInThemeText(0), &root_namespace)) {
    if (entry.element == u"SolidColorBrush" && !entry.color_attribute.startsWith(u'{')) {
      literal_brushes.append(entry.key);
    }
  }
  EXPECT_EQ(literal_brushes, QStringList({QStringLiteral("BrushTreemapBorder"),
                                          QStringLiteral("BrushTreemapHoverBorder")}));
}

TEST(BuiltInThemes, StartupDictionaryEqualsTheDarkFile) {
  QString error;
  const std::optional<ThemeDictionary> dark =
      ThemeDictionaryParser::Parse(BuiltInThemeText(0), &error);
  ASSERT_TRUE(dark) << error.toStdString();
  EXPECT_EQ(StartupDarkDictionary(), *dark);
}

}  // namespace
}  // namespace tamsek
