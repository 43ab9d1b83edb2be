#include "Controls/ToolbarButton.h"

#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <algorithm>

namespace tamsek {

ToolbarButton::ToolbarButton(QWidget* parent) : QToolButton(parent) {
  setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // The button is reached with the Tab key, while a click leaves the focus where it was.
  setFocusPolicy(Qt::TabFocus);
}

void ToolbarButton::SetPadding(const QMargins& padding) {
  if (padding_ == padding) return;
  padding_ = padding;
  // The size hint includes the padding, so the layout has to ask for it again; a repaint alone
  // would keep the old size.
  updateGeometry();
  update();
}

void ToolbarButton::SetGlyph(const QIcon& icon, QSize size) {
  glyph_ = icon;
  glyph_size_ = size;
  // An invalid colour means that there is no swatch. Left valid, it would hide the new icon, since
  // paintEvent looks at the swatch first.
  swatch_color_ = QColor();
  updateGeometry();
  update();
}

void ToolbarButton::SetSwatch(QSize size, const QColor& color) {
  glyph_ = QIcon();
  glyph_size_ = size;
  swatch_color_ = color;
  updateGeometry();
  update();
}

void ToolbarButton::SetCheckedColors(const QColor& fill, const QColor& ink) {
  checked_fill_ = fill;
  checked_ink_ = ink;
  update();
}

QSize ToolbarButton::GlyphSize() const {
  // With neither an icon nor a swatch the size is an invalid one, which counts as empty, so no gap
  // is added before the label.
  return glyph_.isNull() && !swatch_color_.isValid() ? QSize() : glyph_size_;
}

QSize ToolbarButton::sizeHint() const {
  const QSize glyph = GlyphSize();
  const QFontMetrics metrics = fontMetrics();
  const int text_width = text().isEmpty() ? 0 : metrics.horizontalAdvance(text());
  const int gap = !glyph.isEmpty() && text_width > 0 ? kSpacing : 0;
  const int content_width = glyph.width() + gap + text_width;
  const int content_height = std::max(glyph.height(), text().isEmpty() ? 0 : metrics.height());
  // The style's frame around the padding.
  const int frame = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
  return {content_width + padding_.left() + padding_.right() + frame,
          content_height + padding_.top() + padding_.bottom() + frame};
}

void ToolbarButton::paintEvent(QPaintEvent* /*event*/) {
  QStylePainter painter(this);
  QStyleOptionToolButton option;
  initStyleOption(&option);
  option.text.clear();
  option.icon = QIcon();
  painter.drawComplexControl(QStyle::CC_ToolButton, option);
  const bool checked = isChecked();
  if (checked) {
    // Opaque, so the ink's contrast holds on any toolbar.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(checked_fill_.isValid() ? checked_fill_
                                             : palette().color(QPalette::Highlight));
    painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 3, 3);
  }
  const QColor checked_ink =
      checked_ink_.isValid() ? checked_ink_ : palette().color(QPalette::HighlightedText);

  const QSize glyph = GlyphSize();
  const int text_width = text().isEmpty() ? 0 : fontMetrics().horizontalAdvance(text());
  const int gap = !glyph.isEmpty() && text_width > 0 ? kSpacing : 0;
  const int content_width = glyph.width() + gap + text_width;
  int x = (width() - content_width) / 2;
  const QRect glyph_rect(x, (height() - glyph.height()) / 2, glyph.width(), glyph.height());
  if (swatch_color_.isValid()) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(checked ? checked_ink : swatch_color_, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(glyph_rect).adjusted(0.75, 0.75, -0.75, -0.75), 2, 2);
  } else if (!glyph_.isNull()) {
    glyph_.paint(&painter, glyph_rect, Qt::AlignCenter,
                 isEnabled() ? QIcon::Normal : QIcon::Disabled, checked ? QIcon::On : QIcon::Off);
  }
  x += glyph.width() + gap;
  if (text_width > 0) {
    painter.setPen(checked && isEnabled()
                       ? checked_ink
                       : palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                         QPalette::ButtonText));
    painter.drawText(QRect(x, 0, text_width, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
  }
}

}  // namespace tamsek
