#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace tamsek {

// How roomy the layout is. The settings file stores it by name; a value outside the three is
// possible (a hand-edited number) and scales like Comfortable.
enum class DensityPreset : int32_t {
  Compact = 0,
  Comfortable = 1,
  Spacious = 2,
};

// The three presets in the order the settings list offers them.
inline constexpr DensityPreset kDensityPresets[] = {
    DensityPreset::Compact, DensityPreset::Comfortable, DensityPreset::Spacious};

// The factor by which a preset multiplies the density resources.
double Scale(DensityPreset preset);

// The name the settings file stores ("Compact", "Comfortable", "Spacious"), or the number of a
// value outside the three.
QString DensityPresetName(DensityPreset preset);

// A stored density text: a preset's name (letter case and surrounding blanks ignored) or a
// decimal number, taken as it is even when it names no preset; Comfortable for none or anything
// else.
DensityPreset ParseDensityPreset(const std::optional<QString>& text);

}  // namespace tamsek
