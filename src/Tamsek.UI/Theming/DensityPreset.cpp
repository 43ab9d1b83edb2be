#include "Theming/DensityPreset.h"

namespace tamsek {

double Scale(DensityPreset preset) {
  switch (preset) {
    case DensityPreset::Compact:
      return 0.6;
    case DensityPreset::Spacious:
      return 1.4;
    case DensityPreset::Comfortable:
      break;
  }
  return 1.0;
}

}  // namespace tamsek
