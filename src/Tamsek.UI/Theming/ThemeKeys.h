#pragma once

#include <QString>

namespace tamsek {

// The names of the theme resources, one constant per key, so that a key is spelled once: a
// mistyped name would find nothing and leave the reader on its fallback. The strings are static
// data (QStringLiteral), so looking one up in the paint path copies no characters.
struct ThemeKeys {
  // Colours, from which a theme file's own brushes take theirs.
  static inline const QString kColorBackgroundPrimary = QStringLiteral("ColorBackgroundPrimary");
  static inline const QString kColorBackgroundPanel = QStringLiteral("ColorBackgroundPanel");
  static inline const QString kColorBackgroundToolbar = QStringLiteral("ColorBackgroundToolbar");
  static inline const QString kColorBackgroundStatus = QStringLiteral("ColorBackgroundStatus");
  static inline const QString kColorSplitter = QStringLiteral("ColorSplitter");
  static inline const QString kColorTextPrimary = QStringLiteral("ColorTextPrimary");
  static inline const QString kColorTextMuted = QStringLiteral("ColorTextMuted");
  static inline const QString kColorTextWarning = QStringLiteral("ColorTextWarning");
  static inline const QString kColorAccent = QStringLiteral("ColorAccent");
  static inline const QString kColorBorderSubtle = QStringLiteral("ColorBorderSubtle");

  // The accent colours the control look uses for its checked, selected and focused states.
  static inline const QString kSystemAccentColor = QStringLiteral("SystemAccentColor");
  static inline const QString kSystemAccentColorLight1 = QStringLiteral("SystemAccentColorLight1");
  static inline const QString kSystemAccentColorLight2 = QStringLiteral("SystemAccentColorLight2");
  static inline const QString kSystemAccentColorLight3 = QStringLiteral("SystemAccentColorLight3");
  static inline const QString kSystemAccentColorDark1 = QStringLiteral("SystemAccentColorDark1");
  static inline const QString kSystemAccentColorDark2 = QStringLiteral("SystemAccentColorDark2");
  static inline const QString kSystemAccentColorDark3 = QStringLiteral("SystemAccentColorDark3");

  // The treemap's depth bands and its free-space tile.
  static inline const QString kColorTreemapPalette00 = QStringLiteral("ColorTreemapPalette00");
  static inline const QString kColorTreemapPalette01 = QStringLiteral("ColorTreemapPalette01");
  static inline const QString kColorTreemapPalette02 = QStringLiteral("ColorTreemapPalette02");
  static inline const QString kColorTreemapPalette03 = QStringLiteral("ColorTreemapPalette03");
  static inline const QString kColorTreemapPalette04 = QStringLiteral("ColorTreemapPalette04");
  static inline const QString kColorTreemapPalette05 = QStringLiteral("ColorTreemapPalette05");
  static inline const QString kColorTreemapPalette06 = QStringLiteral("ColorTreemapPalette06");
  static inline const QString kColorTreemapPalette07 = QStringLiteral("ColorTreemapPalette07");
  static inline const QString kColorTreemapFreeSpace = QStringLiteral("ColorTreemapFreeSpace");

  // Solid-colour brushes.
  static inline const QString kBrushBackgroundPrimary = QStringLiteral("BrushBackgroundPrimary");
  static inline const QString kBrushBackgroundPanel = QStringLiteral("BrushBackgroundPanel");
  static inline const QString kBrushBackgroundToolbar = QStringLiteral("BrushBackgroundToolbar");
  static inline const QString kBrushBackgroundStatus = QStringLiteral("BrushBackgroundStatus");
  static inline const QString kBrushSplitter = QStringLiteral("BrushSplitter");
  static inline const QString kBrushTextPrimary = QStringLiteral("BrushTextPrimary");
  static inline const QString kBrushTextMuted = QStringLiteral("BrushTextMuted");
  static inline const QString kBrushTextWarning = QStringLiteral("BrushTextWarning");
  static inline const QString kBrushAccent = QStringLiteral("BrushAccent");
  static inline const QString kBrushProportionTrack = QStringLiteral("BrushProportionTrack");
  static inline const QString kBrushTreemapBorder = QStringLiteral("BrushTreemapBorder");
  static inline const QString kBrushTreemapHoverBorder = QStringLiteral("BrushTreemapHoverBorder");

  // Font families and sizes.
  static inline const QString kFontUI = QStringLiteral("FontUI");
  static inline const QString kFontMono = QStringLiteral("FontMono");
  static inline const QString kFontSizeSmall = QStringLiteral("FontSizeSmall");
  static inline const QString kFontSizeMedium = QStringLiteral("FontSizeMedium");
  static inline const QString kFontSizeLarge = QStringLiteral("FontSizeLarge");

  // The sizes a density preset scales.
  static inline const QString kDensityPadding = QStringLiteral("DensityPadding");
  static inline const QString kDensityPaddingButton = QStringLiteral("DensityPaddingButton");
  static inline const QString kDensityPaddingButtonSmall =
      QStringLiteral("DensityPaddingButtonSmall");
  static inline const QString kDensityPaddingDialogButton =
      QStringLiteral("DensityPaddingDialogButton");
  static inline const QString kDensityRowMinHeight = QStringLiteral("DensityRowMinHeight");

  // Other sizes.
  static inline const QString kCornerRadius = QStringLiteral("CornerRadius");
  static inline const QString kBorderWidth = QStringLiteral("BorderWidth");
  static inline const QString kSplitterThickness = QStringLiteral("SplitterThickness");
  static inline const QString kTreemapInnerPadding = QStringLiteral("TreemapInnerPadding");

  // "Light" asks for the light control look; anything else or nothing for the dark one.
  static inline const QString kThemeVariant = QStringLiteral("ThemeVariant");
  // A theme file's own display name; no built-in file has one.
  static inline const QString kDisplayName = QStringLiteral("DisplayName");
  // Not in a theme file: applying a theme copies the scaled row height here for the tree rows.
  static inline const QString kTreeViewItemMinHeight = QStringLiteral("TreeViewItemMinHeight");
};

}  // namespace tamsek
