#include "Dialogs/ListSelectionLook.h"

#include <QAbstractItemView>
#include <QPalette>

#include "Theming/ThemeKeys.h"
#include "Theming/ThemeResources.h"

namespace tamsek {
namespace {

constexpr double kTintAlpha = 0.3;

}  // namespace

void ApplyListSelectionLook(QAbstractItemView& view, const ThemeResources& theme) {
  QColor tint = theme.Get<QColor>(ThemeKeys::kColorAccent).value_or(QColor(0x63106f));
  tint.setAlphaF(kTintAlpha);
  // Only the selection colour is the list's own; the rest follows the application palette.
  QPalette own;
  own.setColor(QPalette::Highlight, tint);
  view.setPalette(own);
}

}  // namespace tamsek
