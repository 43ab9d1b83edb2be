#include "Dialogs/ElidedPathText.h"

#include <QPainter>
#include <QStyle>

namespace tamsek {

ElidedPathText::ElidedPathText(const QString& path, QWidget* parent) : QLabel(path, parent) {
  setTextFormat(Qt::PlainText);
  setToolTip(path);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString ElidedPathText::ShownText() const {
  return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

QSize ElidedPathText::minimumSizeHint() const {
  // Room for the ellipsis alone: the rest of the row decides how much more it gets.
  const QMargins margins = contentsMargins();
  return {fontMetrics().horizontalAdvance(QChar(0x2026)) + margins.left() + margins.right(),
          QLabel::minimumSizeHint().height()};
}

void ElidedPathText::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  style()->drawItemText(&painter, contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, palette(),
                        isEnabled(), ShownText(), foregroundRole());
}

}  // namespace tamsek
