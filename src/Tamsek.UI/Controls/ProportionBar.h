#pragma once

#include <QBrush>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace tamsek {

// A thin horizontal bar showing a percentage from 0 to 100: a track across the full width with a
// fill over it. A brush of style Qt::NoBrush draws nothing for its part.
class ProportionBar final : public QWidget {
  Q_OBJECT
  Q_PROPERTY(double Percent READ Percent WRITE SetPercent NOTIFY PercentChanged)
  Q_PROPERTY(QBrush FillBrush READ FillBrush WRITE SetFillBrush NOTIFY FillBrushChanged)
  Q_PROPERTY(QBrush TrackBrush READ TrackBrush WRITE SetTrackBrush NOTIFY TrackBrushChanged)

 public:
  // The bar's height in pixels, centred vertically.
  static constexpr double kBarHeight = 4;
  static constexpr double kCornerRadius = 1;

  explicit ProportionBar(QWidget* parent = nullptr);

  static const QBrush& DefaultFillBrush();

  // Draws a bar for `percent` across `rect` as the widget does, for views that draw many bars
  // without a widget each (a list's cells).
  static void Paint(QPainter& painter, const QRectF& rect, double percent, const QBrush& fill,
                    const QBrush& track);
  static const QBrush& DefaultTrackBrush();

  double Percent() const { return percent_; }
  void SetPercent(double percent);
  const QBrush& FillBrush() const { return fill_brush_; }
  void SetFillBrush(const QBrush& brush);
  const QBrush& TrackBrush() const { return track_brush_; }
  void SetTrackBrush(const QBrush& brush);

 Q_SIGNALS:
  void PercentChanged(double percent);
  void FillBrushChanged(const QBrush& brush);
  void TrackBrushChanged(const QBrush& brush);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double percent_ = 0;
  QBrush fill_brush_;
  QBrush track_brush_;
};

}  // namespace tamsek
