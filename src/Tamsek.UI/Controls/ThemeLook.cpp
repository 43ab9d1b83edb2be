#include "Controls/ThemeLook.h"

#include <algorithm>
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

namespace {

constexpr double kReadableContrast = 4.5;

double RelativeLuminance(const QColor& color) {
  const auto linear = [](double channel) {
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) +
         0.0722 * linear(color.blueF());
}

// 1 (alike) to 21 (black and white).
double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = RelativeLuminance(a);
  const double lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

QColor InkOn(const QColor& fill, const QColor& text, const QColor& background) {
  const QColor& theirs =
      ContrastRatio(fill, text) >= ContrastRatio(fill, background) ? text : background;
  if (ContrastRatio(fill, theirs) >= kReadableContrast) return theirs;
  const QColor black(Qt::black);
  const QColor white(Qt::white);
  return ContrastRatio(fill, black) >= ContrastRatio(fill, white) ? black : white;
}

}  // namespace tamsek
