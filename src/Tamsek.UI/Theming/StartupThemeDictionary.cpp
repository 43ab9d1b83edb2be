#include "Theming/StartupThemeDictionary.h"

#include "Theming/ThemeKeys.h"

namespace tamsek {
namespace {

struct ColorEntry {
  const QString& key;
  // Written as 0xRRGGBB with the alpha byte left at zero; QColor::fromRgb ignores that byte, so
  // the colours come out opaque.
  QRgb rgb;
};

struct BrushReference {
  const QString& key;
  const QString& color_key;
};

const ColorEntry kColors[] = {
    {ThemeKeys::kColorBackgroundPrimary, 0x1a1a1a},
    {ThemeKeys::kColorBackgroundPanel, 0x252525},
    {ThemeKeys::kColorBackgroundToolbar, 0x1e1e1e},
    {ThemeKeys::kColorBackgroundStatus, 0x1a1a1a},
    {ThemeKeys::kColorSplitter, 0x181818},
    {ThemeKeys::kColorTextPrimary, 0xdddddd},
    {ThemeKeys::kColorTextMuted, 0x888888},
    {ThemeKeys::kColorTextWarning, 0xe0a050},
    {ThemeKeys::kColorAccent, 0x63106f},
    {ThemeKeys::kColorBorderSubtle, 0x333333},
    {ThemeKeys::kSystemAccentColor, 0x63106f},
    {ThemeKeys::kSystemAccentColorLight1, 0x82408c},
    {ThemeKeys::kSystemAccentColorLight2, 0xa170a9},
    {ThemeKeys::kSystemAccentColorLight3, 0xb993be},
    {ThemeKeys::kSystemAccentColorDark1, 0x4f0d59},
    {ThemeKeys::kSystemAccentColorDark2, 0x3d0a45},
    {ThemeKeys::kSystemAccentColorDark3, 0x2d0732},
    {ThemeKeys::kColorTreemapPalette00, 0x7a3145},
    {ThemeKeys::kColorTreemapPalette01, 0x8f6336},
    {ThemeKeys::kColorTreemapPalette02, 0x4a7a45},
    {ThemeKeys::kColorTreemapPalette03, 0x224a5d},
    {ThemeKeys::kColorTreemapPalette04, 0x54406e},
    {ThemeKeys::kColorTreemapPalette05, 0x6e3839},
    {ThemeKeys::kColorTreemapPalette06, 0x5d5e3a},
    {ThemeKeys::kColorTreemapPalette07, 0x3f3d56},
    {ThemeKeys::kColorTreemapFreeSpace, 0x242428},
};

const BrushReference kBrushReferences[] = {
    {ThemeKeys::kBrushBackgroundPrimary, ThemeKeys::kColorBackgroundPrimary},
    {ThemeKeys::kBrushBackgroundPanel, ThemeKeys::kColorBackgroundPanel},
    {ThemeKeys::kBrushBackgroundToolbar, ThemeKeys::kColorBackgroundToolbar},
    {ThemeKeys::kBrushBackgroundStatus, ThemeKeys::kColorBackgroundStatus},
    {ThemeKeys::kBrushSplitter, ThemeKeys::kColorSplitter},
    {ThemeKeys::kBrushTextPrimary, ThemeKeys::kColorTextPrimary},
    {ThemeKeys::kBrushTextMuted, ThemeKeys::kColorTextMuted},
    {ThemeKeys::kBrushTextWarning, ThemeKeys::kColorTextWarning},
    {ThemeKeys::kBrushAccent, ThemeKeys::kColorAccent},
    {ThemeKeys::kBrushProportionTrack, ThemeKeys::kColorBorderSubtle},
};

const ColorEntry kLiteralBrushes[] = {
    {ThemeKeys::kBrushTreemapBorder, 0x0a0a0a},
    {ThemeKeys::kBrushTreemapHoverBorder, 0x3a3540},
};

QMarginsF Uniform(double all) { return QMarginsF(all, all, all, all); }

// QMarginsF takes left, top, right, bottom: Symmetric(10, 4) gives 10, 4, 10, 4.
QMarginsF Symmetric(double horizontal, double vertical) {
  return QMarginsF(horizontal, vertical, horizontal, vertical);
}

}  // namespace

ThemeDictionary StartupDarkDictionary() {
  ThemeDictionary dictionary;
  for (const ColorEntry& entry : kColors) {
    dictionary.insert(entry.key, QColor::fromRgb(entry.rgb));
  }
  for (const BrushReference& brush : kBrushReferences) {
    const QColor color = std::get<QColor>(dictionary.value(brush.color_key));
    dictionary.insert(brush.key, SolidColorBrush{color});
  }
  for (const ColorEntry& brush : kLiteralBrushes) {
    dictionary.insert(brush.key, SolidColorBrush{QColor::fromRgb(brush.rgb)});
  }
  const auto put = [&dictionary](const QString& key, const ThemeValue& value) {
    dictionary.insert(key, value);
  };
  // The application registers the bundled Inter family; FontFamily::FamilyNames gives "Inter".
  put(ThemeKeys::kFontUI, FontFamily{{QStringLiteral("fonts:Inter#Inter")}});
  put(ThemeKeys::kFontMono,
      FontFamily{{QStringLiteral("Cascadia Mono"), QStringLiteral("Consolas"),
                  QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")}});
  put(ThemeKeys::kFontSizeSmall, 11.0);
  put(ThemeKeys::kFontSizeMedium, 14.0);
  put(ThemeKeys::kFontSizeLarge, 16.0);
  put(ThemeKeys::kDensityPadding, Uniform(8));
  put(ThemeKeys::kDensityPaddingButton, Symmetric(10, 4));
  put(ThemeKeys::kDensityPaddingButtonSmall, Symmetric(8, 4));
  put(ThemeKeys::kDensityPaddingDialogButton, Symmetric(14, 6));
  put(ThemeKeys::kDensityRowMinHeight, 32.0);
  put(ThemeKeys::kCornerRadius, CornerRadius{4, 4, 4, 4});
  put(ThemeKeys::kBorderWidth, Uniform(1));
  put(ThemeKeys::kSplitterThickness, 4.0);
  put(ThemeKeys::kTreemapInnerPadding, 4.0);
  put(ThemeKeys::kThemeVariant, QStringLiteral("Dark"));
  return dictionary;
}

}  // namespace tamsek
