#pragma once

class QAbstractItemView;

namespace tamsek {

class ThemeResources;

// Gives a list of the dialogs a selection in a tint of the theme's accent under rows drawn in
// their own text colour, so a selected row stays readable in light and dark themes alike.
void ApplyListSelectionLook(QAbstractItemView& view, const ThemeResources& theme);

}  // namespace tamsek
