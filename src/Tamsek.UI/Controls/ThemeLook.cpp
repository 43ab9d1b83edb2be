/*
 * Turns theme resources into plain Qt values. Each function asks for the resource as the type it
 * needs and, when it gets none, returns a neutral value or the caller's fallback.
 */
#include "Controls/ThemeLook.h"

#include <cmath>

namespace tamsek {

QColor ThemeBrushColor(const ThemeResources& resources, const QString& key) {
  if (const auto brush = resources.Get<SolidColorBrush>(key)) return brush->Color;
  // Reached only when the key gives no brush, so a brush wins over a plain colour.
  if (const auto color = resources.Get<QColor>(key)) return *color;
  return Qt::transparent;
}

QMargins ThemeThickness(const ThemeResources& resources, const QString& key) {
  const auto thickness = resources.Get<QMarginsF>(key);
  if (!thickness) return {};
  // Halves go away from zero: 2.5 becomes 3, 2.4 becomes 2.
  auto round = [](double value) { return static_cast<int>(std::lround(value)); };
  return {round(thickness->left()), round(thickness->top()), round(thickness->right()),
          round(thickness->bottom())};
}

double ThemeNumber(const ThemeResources& resources, const QString& key, double fallback) {
  return resources.Get<double>(key).value_or(fallback);
}

QStringList ThemeFontFamilies(const ThemeResources& resources, const QString& key) {
  const auto family = resources.Get<FontFamily>(key);
  return family ? family->FamilyNames() : QStringList();
}

}  // namespace tamsek
