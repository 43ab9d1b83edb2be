/*
 * Computes a button's size from its text, padding and border, and asks the layout to measure again
 * when the padding or border changes.
 */
#include "Dialogs/DialogButton.h"

#include <QFontMetrics>
#include <cmath>

namespace tamsek {

DialogButton::DialogButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void DialogButton::SetPadding(const QMarginsF& padding, double border_width) {
  if (padding == padding_ && border_width == border_width_) return;
  padding_ = padding;
  border_width_ = border_width;
  updateGeometry();
}

QSize DialogButton::sizeHint() const {
  const QSize text = fontMetrics().size(Qt::TextShowMnemonic, this->text());
  const double width = text.width() + padding_.left() + padding_.right() + 2 * border_width_;
  const double height = text.height() + padding_.top() + padding_.bottom() + 2 * border_width_;
  // Rounded up, so a fractional border never cuts the text: 30 + 14 + 14 + 2 * 1.25 = 60.5 gives
  // 61.
  return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

}  // namespace tamsek
