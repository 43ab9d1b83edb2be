#pragma once

#include <cstdint>

namespace tamsek {

// How roomy the layout is. The settings file stores it by name; a value outside the three is
// possible (a hand-edited number) and scales like Comfortable.
enum class DensityPreset : int32_t {
  Compact = 0,
  Comfortable = 1,
  Spacious = 2,
};

// The factor by which a preset multiplies the density resources.
double Scale(DensityPreset preset);

}  // namespace tamsek
