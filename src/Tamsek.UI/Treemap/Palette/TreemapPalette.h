#pragma once

#include <QColor>
#include <QStringView>
#include <cstdint>
#include <span>

namespace tamsek {

// The fill colour of a tile: the theme's colour for its depth band, made a little lighter or
// darker by its name, so that neighbours differ and a name always gets the same shade.
class TreemapPalette {
 public:
  // The colour when the theme gives none.
  static constexpr QRgb kFallback = 0xFF808080;

  static QColor Resolve(int32_t depth, QStringView name, std::span<const QColor> colors);
  // 32-bit FNV-1a over the UTF-16 code units, one step per unit.
  static uint32_t FnvHash(QStringView name);
  // Shifts the HSL lightness by `delta`, kept within [0, 1]; hue, saturation and alpha stay.
  static QColor AdjustLightness(const QColor& color, double delta);
};

}  // namespace tamsek
