/*
 * Takes a snapshot of the theme's look: a field changes only when its key holds the expected type,
 * and later resource changes do not reach a BaseStyles already read.
 */
#include "Theming/BaseStyles.h"

#include <algorithm>

#include "Theming/ThemeFonts.h"

namespace tamsek {

BaseStyles BaseStyles::Read(const ThemeResources& resources) {
  BaseStyles styles;
  styles.WindowFont =
      ThemeFont(resources, QStringLiteral("FontUI"), QStringLiteral("FontSizeMedium"), kFontSize);
  if (const auto radius = resources.Get<CornerRadius>(QStringLiteral("CornerRadius"))) {
    // A negative radius becomes 0, not the default: -3 gives 0, while a missing key leaves 4.
    styles.ButtonCornerRadius = std::max(0.0, radius->TopLeft);
  }
  if (const auto border = resources.Get<QMarginsF>(QStringLiteral("BorderWidth"))) {
    styles.ButtonBorderWidth = std::max(0.0, border->left());
  }
  if (const auto height = resources.Get<double>(QStringLiteral("DensityRowMinHeight"))) {
    styles.RowMinHeight = std::max(0.0, *height);
  }
  return styles;
}

}  // namespace tamsek
