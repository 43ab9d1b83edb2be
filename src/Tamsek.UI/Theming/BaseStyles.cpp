#include "Theming/BaseStyles.h"

#include <algorithm>

#include "Theming/ThemeFonts.h"
#include "Theming/ThemeKeys.h"

namespace tamsek {

BaseStyles BaseStyles::Read(const ThemeResources& resources) {
  BaseStyles styles;
  styles.WindowFont =
      ThemeFont(resources, ThemeKeys::kFontUI, ThemeKeys::kFontSizeMedium, kFontSize);
  if (const auto radius = resources.Get<CornerRadius>(ThemeKeys::kCornerRadius)) {
    styles.ButtonCornerRadius = std::max(0.0, radius->TopLeft);
  }
  if (const auto border = resources.Get<QMarginsF>(ThemeKeys::kBorderWidth)) {
    styles.ButtonBorderWidth = std::max(0.0, border->left());
  }
  if (const auto height = resources.Get<double>(ThemeKeys::kDensityRowMinHeight)) {
    styles.RowMinHeight = std::max(0.0, *height);
  }
  return styles;
}

}  // namespace tamsek
