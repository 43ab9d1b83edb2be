#include "Theming/ThemeKeys.h"

#include <gtest/gtest.h>

#include <QSet>

#include "Theming/ThemeDictionaryParser.h"
#include "Theming/ThemeManager.h"
#include "Theming/ThemeTestSupport.h"

namespace tamsek {
namespace {

// Every constant for a key of the theme files. DisplayName (no built-in file has one) and
// TreeViewItemMinHeight (made by applying a theme) are in none of them; the theme manager's and
// the row delegates' tests spell those two in their data.
const QString* const kFileKeys[] = {
    &ThemeKeys::kColorBackgroundPrimary,
    &ThemeKeys::kColorBackgroundPanel,
    &ThemeKeys::kColorBackgroundToolbar,
    &ThemeKeys::kColorBackgroundStatus,
    &ThemeKeys::kColorSplitter,
    &ThemeKeys::kColorTextPrimary,
    &ThemeKeys::kColorTextMuted,
    &ThemeKeys::kColorTextWarning,
    &ThemeKeys::kColorAccent,
    &ThemeKeys::kColorBorderSubtle,
    &ThemeKeys::kSystemAccentColor,
    &ThemeKeys::kSystemAccentColorLight1,
    &ThemeKeys::kSystemAccentColorLight2,
    &ThemeKeys::kSystemAccentColorLight3,
    &ThemeKeys::kSystemAccentColorDark1,
    &ThemeKeys::kSystemAccentColorDark2,
    &ThemeKeys::kSystemAccentColorDark3,
    &ThemeKeys::kColorTreemapPalette00,
    &ThemeKeys::kColorTreemapPalette01,
    &ThemeKeys::kColorTreemapPalette02,
    &ThemeKeys::kColorTreemapPalette03,
    &ThemeKeys::kColorTreemapPalette04,
    &ThemeKeys::kColorTreemapPalette05,
    &ThemeKeys::kColorTreemapPalette06,
    &ThemeKeys::kColorTreemapPalette07,
    &ThemeKeys::kColorTreemapFreeSpace,
    &ThemeKeys::kBrushBackgroundPrimary,
    &ThemeKeys::kBrushBackgroundPanel,
    &ThemeKeys::kBrushBackgroundToolbar,
    &ThemeKeys::kBrushBackgroundStatus,
    &ThemeKeys::kBrushSplitter,
    &ThemeKeys::kBrushTextPrimary,
    &ThemeKeys::kBrushTextMuted,
    &ThemeKeys::kBrushTextWarning,
    &ThemeKeys::kBrushAccent,
    &ThemeKeys::kBrushProportionTrack,
    &ThemeKeys::kBrushTreemapBorder,
    &ThemeKeys::kBrushTreemapHoverBorder,
    &ThemeKeys::kFontUI,
    &ThemeKeys::kFontMono,
    &ThemeKeys::kFontSizeSmall,
    &ThemeKeys::kFontSizeMedium,
    &ThemeKeys::kFontSizeLarge,
    &ThemeKeys::kDensityPadding,
    &ThemeKeys::kDensityPaddingButton,
    &ThemeKeys::kDensityPaddingButtonSmall,
    &ThemeKeys::kDensityPaddingDialogButton,
    &ThemeKeys::kDensityRowMinHeight,
    &ThemeKeys::kCornerRadius,
    &ThemeKeys::kBorderWidth,
    &ThemeKeys::kSplitterThickness,
    &ThemeKeys::kTreemapInnerPadding,
    &ThemeKeys::kThemeVariant,
};

QSet<QString> DarkFileKeys() {
  ThemeInfo dark;
  dark.Name = QStringLiteral("Dark");
  dark.IsBundled = true;
  dark.BundledResourceName = QStringLiteral("Tamsek.UI.Styles.Dark.axaml");
  QString error;
  const std::optional<QString> text = ThemeManager::ReadThemeText(dark, &error);
  EXPECT_TRUE(text) << error.toStdString();
  const std::optional<ThemeDictionary> dictionary =
      ThemeDictionaryParser::Parse(text.value_or(QString()), &error);
  EXPECT_TRUE(dictionary) << error.toStdString();
  return dictionary ? QSet<QString>(dictionary->keyBegin(), dictionary->keyEnd()) : QSet<QString>();
}

// A mistyped constant would find nothing at run time and leave its reader on a fallback.
TEST(ThemeKeys, NameExactlyTheKeysOfTheDarkFile) {
  const QSet<QString> in_file = DarkFileKeys();
  QSet<QString> constants;
  for (const QString* key : kFileKeys) constants.insert(*key);
  EXPECT_EQ(constants.size(), std::size(kFileKeys)) << "a key has two constants";
  EXPECT_EQ(QSet<QString>(constants).subtract(in_file), QSet<QString>()) << "not in the file";
  EXPECT_EQ(QSet<QString>(in_file).subtract(constants), QSet<QString>()) << "no constant";
}

}  // namespace
}  // namespace tamsek
