#pragma once

#include <QFont>

#include "Theming/ThemeResources.h"

namespace tamsek {

// The looks every window, button and list cell takes from the theme: the window font (FontUI at
// FontSizeMedium), the buttons' corner radius and border width (CornerRadius, BorderWidth) and
// the list cells' minimum height (DensityRowMinHeight). A key that is missing or of another kind
// keeps the built-in Dark theme's value.
struct BaseStyles {
  static constexpr double kFontSize = 14;
  static constexpr double kCornerRadius = 4;
  static constexpr double kBorderWidth = 1;
  static constexpr double kRowMinHeight = 32;

  QFont WindowFont;
  // Qt draws one radius and one border width for all four sides: the top-left corner's and the
  // left side's (the theme files give all corners and sides alike).
  double ButtonCornerRadius = kCornerRadius;
  double ButtonBorderWidth = kBorderWidth;
  double RowMinHeight = kRowMinHeight;

  static BaseStyles Read(const ThemeResources& resources);
};

}  // namespace tamsek
