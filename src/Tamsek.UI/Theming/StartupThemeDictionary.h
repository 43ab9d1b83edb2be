#pragma once

#include "Theming/ThemeValue.h"

namespace tamsek {

// The Dark theme's 53 resources, built into the program rather than parsed from its theme file,
// so the application has a complete look before any theme file is read. They equal the built-in
// Dark theme file's; its brushes take the colours of its own colour keys.
ThemeDictionary StartupDarkDictionary();

}  // namespace tamsek
