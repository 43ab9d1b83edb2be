#pragma once

#include <QPalette>

#include "Theming/ThemeResources.h"

namespace tamsek {

// The standard controls' palette from the theme: backgrounds, texts and the accent of the theme
// keys, with the built-in Dark or Light theme's colour for a key that is missing or not a colour
// (by the requested variant).
QPalette ThemePalette(const ThemeResources& resources);

}  // namespace tamsek
