/*
 * Builds a new dictionary on each call from three constant tables and a run of single entries. The
 * colours must go in first, because the referencing brushes look their colour up in the half-built
 * dictionary. Insertion replaces, so a key repeated further down would silently override the
 * earlier one.
 */
#include "Theming/StartupThemeDictionary.h"

#include <QStringView>

namespace tamsek {
namespace {

struct ColorEntry {
  QStringView key;
  // Written as 0xRRGGBB with the alpha byte left at zero; QColor::fromRgb ignores that byte, so
  // the colours come out opaque.
  QRgb rgb;
};

struct BrushReference {
  QStringView key;
  // Must be a key of kColors, since only those entries exist when the brushes are built.
  QStringView color_key;
};

constexpr ColorEntry kColors[] = {
    {u"ColorBackgroundPrimary", 0x1a1a1a},
    {u"ColorBackgroundPanel", 0x252525},
    {u"ColorBackgroundToolbar", 0x1e1e1e},
    {u"ColorBackgroundStatus", 0x1a1a1a},
    {u"ColorSplitter", 0x181818},
    {u"ColorTextPrimary", 0xdddddd},
    {u"ColorTextMuted", 0x888888},
    {u"ColorTextWarning", 0xe0a050},
    {u"ColorAccent", 0x63106f},
    {u"ColorBorderSubtle", 0x333333},
    {u"SystemAccentColor", 0x63106f},
    {u"SystemAccentColorLight1", 0x82408c},
    {u"SystemAccentColorLight2", 0xa170a9},
    {u"SystemAccentColorLight3", 0xb993be},
    {u"SystemAccentColorDark1", 0x4f0d59},
    {u"SystemAccentColorDark2", 0x3d0a45},
    {u"SystemAccentColorDark3", 0x2d0732},
    {u"ColorTreemapPalette00", 0x7a3145},
    {u"ColorTreemapPalette01", 0x8f6336},
    {u"ColorTreemapPalette02", 0x4a7a45},
    {u"ColorTreemapPalette03", 0x224a5d},
    {u"ColorTreemapPalette04", 0x54406e},
    {u"ColorTreemapPalette05", 0x6e3839},
    {u"ColorTreemapPalette06", 0x5d5e3a},
    {u"ColorTreemapPalette07", 0x3f3d56},
    {u"ColorTreemapFreeSpace", 0x242428},
};

// BrushProportionTrack is the one brush here whose colour key has a different suffix, so the pairs
// cannot be derived from the names.
constexpr BrushReference kBrushReferences[] = {
    {u"BrushBackgroundPrimary", u"ColorBackgroundPrimary"},
    {u"BrushBackgroundPanel", u"ColorBackgroundPanel"},
    {u"BrushBackgroundToolbar", u"ColorBackgroundToolbar"},
    {u"BrushBackgroundStatus", u"ColorBackgroundStatus"},
    {u"BrushSplitter", u"ColorSplitter"},
    {u"BrushTextPrimary", u"ColorTextPrimary"},
    {u"BrushTextMuted", u"ColorTextMuted"},
    {u"BrushTextWarning", u"ColorTextWarning"},
    {u"BrushAccent", u"ColorAccent"},
    {u"BrushProportionTrack", u"ColorBorderSubtle"},
};

// Brushes whose colour has no key of its own in kColors.
constexpr ColorEntry kLiteralBrushes[] = {
    {u"BrushTreemapBorder", 0x0a0a0a},
    {u"BrushTreemapHoverBorder", 0x3a3540},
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
    dictionary.insert(entry.key.toString(), QColor::fromRgb(entry.rgb));
  }
  for (const BrushReference& brush : kBrushReferences) {
    // The colour is copied into the brush, so replacing the colour's entry afterwards would leave
    // the brush as it was.
    const QColor color = std::get<QColor>(dictionary.value(brush.color_key.toString()));
    dictionary.insert(brush.key.toString(), SolidColorBrush{color});
  }
  for (const ColorEntry& brush : kLiteralBrushes) {
    dictionary.insert(brush.key.toString(), SolidColorBrush{QColor::fromRgb(brush.rgb)});
  }
  const auto put = [&dictionary](const char16_t* key, ThemeValue value) {
    dictionary.insert(QString::fromUtf16(key), std::move(value));
  };
  // The application registers the bundled Inter family; FontFamily::FamilyNames gives "Inter".
  put(u"FontUI", FontFamily{{QStringLiteral("fonts:Inter#Inter")}});
  put(u"FontMono", FontFamily{{QStringLiteral("Cascadia Mono"), QStringLiteral("Consolas"),
                               QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")}});
  // Stored as doubles because ThemeFont asks for a size with Get<double>; a value of another type
  // would count as missing.
  put(u"FontSizeSmall", 11.0);
  put(u"FontSizeMedium", 14.0);
  put(u"FontSizeLarge", 16.0);
  // The density values are unscaled, which matches Comfortable and its factor of 1.
  put(u"DensityPadding", Uniform(8));
  put(u"DensityPaddingButton", Symmetric(10, 4));
  put(u"DensityPaddingButtonSmall", Symmetric(8, 4));
  put(u"DensityPaddingDialogButton", Symmetric(14, 6));
  put(u"DensityRowMinHeight", 32.0);
  put(u"CornerRadius", CornerRadius{4, 4, 4, 4});
  put(u"BorderWidth", Uniform(1));
  put(u"SplitterThickness", 4.0);
  put(u"TreemapInnerPadding", 4.0);
  // Text rather than an enum, the form in which a parsed theme file's String element also arrives.
  put(u"ThemeVariant", QStringLiteral("Dark"));
  return dictionary;
}

}  // namespace tamsek
