#pragma once

#include "Theming/ThemeResources.h"

namespace tamsek {

// The application's one set of theme resources, which every view reads and the theme manager
// changes. Made on first use as a child of the running application object, so it lives as long
// as the application. Needs a running QCoreApplication; UI thread only.
ThemeResources& ApplicationResources();

}  // namespace tamsek
