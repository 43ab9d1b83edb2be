#pragma once

#include <QFont>
#include <QString>

#include "Theming/ThemeResources.h"

namespace tamsek {

// A font from two theme keys: the families of `family_key` (a FontFamily; the application's
// default family when missing or of another kind) in normal style and weight 400, at the size of
// `size_key` (a number above 0, else `fallback_size`). Theme sizes are device-independent
// pixels: size 11 is 11 pixels at 96 DPI.
QFont ThemeFont(const ThemeResources& resources, const QString& family_key, const QString& size_key,
                double fallback_size);

// The size in device-independent pixels that ThemeFont gave `font`.
double ThemeFontPixelSize(const QFont& font);

}  // namespace tamsek
