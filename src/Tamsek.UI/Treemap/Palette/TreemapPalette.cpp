/*
 * Picks a tile's colour in two steps: depth selects a band from the given colours, then a hash of
 * the name shifts that band's lightness. It keeps no state, so equal inputs give equal colours.
 */
#include "Treemap/Palette/TreemapPalette.h"

#include <algorithm>

namespace tamsek {

QColor TreemapPalette::Resolve(int32_t depth, QStringView name, std::span<const QColor> colors) {
  if (colors.empty()) return QColor::fromRgba(kFallback);
  // Signed, so that a negative depth stays negative in the remainder: with n = 5, depth -1 gives
  // (-1 + 5) % 5 = 4.
  const auto n = static_cast<int64_t>(colors.size());
  // C++'s remainder keeps the dividend's sign: fold negative depths into 0..n-1.
  const QColor& band = colors[static_cast<size_t>((depth % n + n) % n)];
  // The remainder 0..16 becomes -0.08..0.08. The cast comes before the subtraction, which would
  // wrap around in unsigned arithmetic.
  const double jitter = (static_cast<int>(FnvHash(name) % 17u) - 8) / 100.0;
  return AdjustLightness(band, jitter);
}

uint32_t TreemapPalette::FnvHash(QStringView name) {
  uint32_t hash = 2166136261u;
  for (const QChar unit : name) {
    hash = (hash ^ unit.unicode()) * 16777619u;
  }
  return hash;
}

QColor TreemapPalette::AdjustLightness(const QColor& color, double delta) {
  float hue = 0;
  float saturation = 0;
  float lightness = 0;
  float alpha = 0;
  color.getHslF(&hue, &saturation, &lightness, &alpha);
  const auto adjusted =
      static_cast<float>(std::clamp(static_cast<double>(lightness) + delta, 0.0, 1.0));
  return QColor::fromHslF(hue, saturation, adjusted, alpha);
}

}  // namespace tamsek
