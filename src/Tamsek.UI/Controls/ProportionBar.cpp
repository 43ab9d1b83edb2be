/*
 * Draws a thin bar of two layers, as a widget or straight into another painter. Each setter
 * ignores an equal value; otherwise it stores the new one, schedules a repaint and then emits its
 * signal. paintEvent hands the stored values to the static Paint, which does all the drawing.
 */
#include "Controls/ProportionBar.h"

#include <QPainter>
#include <algorithm>

namespace tamsek {

ProportionBar::ProportionBar(QWidget* parent)
    : QWidget(parent), fill_brush_(DefaultFillBrush()), track_brush_(DefaultTrackBrush()) {}

const QBrush& ProportionBar::DefaultFillBrush() {
  static const QBrush brush(QColor::fromRgba(0xFF5A7FA3));
  return brush;
}

const QBrush& ProportionBar::DefaultTrackBrush() {
  static const QBrush brush(QColor::fromRgba(0xFF333333));
  return brush;
}

void ProportionBar::SetPercent(double percent) {
  if (percent == percent_) return;
  percent_ = percent;
  update();
  Q_EMIT PercentChanged(percent_);
}

void ProportionBar::SetFillBrush(const QBrush& brush) {
  if (brush == fill_brush_) return;
  fill_brush_ = brush;
  update();
  Q_EMIT FillBrushChanged(fill_brush_);
}

void ProportionBar::SetTrackBrush(const QBrush& brush) {
  if (brush == track_brush_) return;
  track_brush_ = brush;
  update();
  Q_EMIT TrackBrushChanged(track_brush_);
}

void ProportionBar::Paint(QPainter& painter, const QRectF& rect, double percent, const QBrush& fill,
                          const QBrush& track) {
  // Limited for the drawing only; percent_ and PercentChanged keep the value as it was given.
  const double p = std::clamp(percent, 0.0, 100.0);
  // The bar keeps its own height whatever the rectangle's: in one from 3 and 14 high it starts at
  // 3 + 7 - 2 = 8.
  const double y = rect.y() + rect.height() * 0.5 - kBarHeight / 2;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(track);
  painter.drawRoundedRect(QRectF(rect.x(), y, rect.width(), kBarHeight), kCornerRadius,
                          kCornerRadius);
  painter.setBrush(fill);
  // At 25 percent of a width of 56 the fill is 25 * 56 / 100 = 14 wide.
  painter.drawRoundedRect(QRectF(rect.x(), y, p * rect.width() / 100, kBarHeight), kCornerRadius,
                          kCornerRadius);
  painter.restore();
}

void ProportionBar::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  Paint(painter, rect(), percent_, fill_brush_, track_brush_);
}

}  // namespace tamsek
