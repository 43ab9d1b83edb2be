#pragma once

#include <QColor>
#include <QMargins>
#include <QString>
#include <QStringList>

#include "Theming/ThemeResources.h"

namespace tamsek {

// The main window's reads of the theme resources. The start-up Dark dictionary holds every key,
// so the fallbacks only cover a resource of another kind.

// The colour of a brush (or a colour) key; transparent otherwise.
QColor ThemeBrushColor(const ThemeResources& resources, const QString& key);
// A thickness key rounded to whole pixels; zero otherwise.
QMargins ThemeThickness(const ThemeResources& resources, const QString& key);
// A number key; `fallback` otherwise.
double ThemeNumber(const ThemeResources& resources, const QString& key, double fallback);
// The family names of a font-family key; empty otherwise (the application's font).
QStringList ThemeFontFamilies(const ThemeResources& resources, const QString& key);

// What to draw on `fill` so that it reads at a contrast ratio of 4.5:1 or better (by relative
// luminance): the theme's text or background colour, whichever contrasts more, or black or white
// when neither reaches it.
QColor InkOn(const QColor& fill, const QColor& text, const QColor& background);

}  // namespace tamsek
