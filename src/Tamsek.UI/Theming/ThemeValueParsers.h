#pragma once

#include <QColor>
#include <QMarginsF>
#include <QString>
#include <QStringView>
#include <optional>

#include "Theming/ThemeValue.h"

namespace tamsek {

// The value syntaxes of theme files. Each parser answers nullopt and sets *error to the message a
// theme's author sees when the text is not in its syntax.
class ThemeValueParsers {
 public:
  // "#RGB", "#ARGB", "#RRGGBB", "#AARRGGBB" (hex digits in either case) or a colour name such as
  // "DarkSlateBlue" (letter case ignored). Nothing else is accepted, blanks included.
  static std::optional<QColor> ParseColor(QStringView text, QString* error);

  // An invariant-culture number: optional sign, ASCII digits with commas as group separators in
  // the integer part, an optional decimal point and an optional exponent. Results that are not
  // finite are refused.
  static std::optional<double> ParseNumber(QStringView text, QString* error);

  // One, two or four numbers (all sides; horizontal, vertical; left, top, right, bottom),
  // separated by commas or blanks.
  static std::optional<QMarginsF> ParseThickness(QStringView text, QString* error);

  // One number (all corners) or four (top left, top right, bottom right, bottom left).
  static std::optional<CornerRadius> ParseCornerRadius(QStringView text, QString* error);

  // A comma-separated list of family names; blanks around each name are dropped.
  static FontFamily ParseFontFamily(QStringView text);
};

}  // namespace tamsek
