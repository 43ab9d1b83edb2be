#pragma once

#include <QColor>
#include <QHash>
#include <QMarginsF>
#include <QString>
#include <QStringList>
#include <memory>
#include <variant>

namespace tamsek {

// A brush of one colour at full opacity.
struct SolidColorBrush {
  QColor Color;

  friend bool operator==(const SolidColorBrush&, const SolidColorBrush&) = default;
};

// A prioritised list of font families as a theme file writes them. An entry may name a font the
// application bundles, as "fonts:Inter#Inter" (source, '#', family name).
struct FontFamily {
  QStringList Names;

  // The family names Qt matches against (QFont::setFamilies): each entry without its source.
  QStringList FamilyNames() const;

  friend bool operator==(const FontFamily&, const FontFamily&) = default;
};

// Per-corner radii, clockwise from the top left.
struct CornerRadius {
  double TopLeft = 0;
  double TopRight = 0;
  double BottomRight = 0;
  double BottomLeft = 0;

  friend bool operator==(const CornerRadius&, const CornerRadius&) = default;
};

// One theme resource. A thickness is a QMarginsF (left, top, right, bottom); a number a double.
using ThemeValue =
    std::variant<QColor, SolidColorBrush, FontFamily, QMarginsF, CornerRadius, double, QString>;

// One resource dictionary: theme keys (exact, case-sensitive) to values.
using ThemeDictionary = QHash<QString, ThemeValue>;

// Dictionaries are shared once they are merged into the application's resources; identity tells
// an applied theme's dictionary apart from another with the same content.
using ThemeDictionaryPtr = std::shared_ptr<const ThemeDictionary>;

}  // namespace tamsek
