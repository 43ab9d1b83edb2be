#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace tamsek {

// Zoom and pan of the treemap: screen = world × zoom + offset on each axis. The zoom stays in
// [1, 64] and the offsets keep the zoomed world covering the whole view.
class TreemapViewport {
 public:
  static constexpr double kMinZoom = 1;
  static constexpr double kMaxZoom = 64;

  double Zoom() const { return zoom_; }
  double OffsetX() const { return offset_x_; }
  double OffsetY() const { return offset_y_; }
  double ViewWidth() const { return view_width_; }
  double ViewHeight() const { return view_height_; }
  // The size of the laid-out area, set after each completed layout.
  void SetViewSize(double width, double height);

  // Back to the whole world; the view size stays.
  void Reset();
  // Zooms by `factor` around a screen point, which keeps the world point under it.
  void ZoomAt(const QPointF& screen_point, double factor);
  // Moves by screen distances, within the limits.
  void Pan(double dx, double dy);
  void ClampOffset();

  QRectF WorldToScreen(const QRectF& rect) const;
  QPointF ScreenToWorld(const QPointF& point) const;
  // The part of the world that a view of `size` screen pixels shows.
  QRectF VisibleWorldRect(const QSizeF& size) const;

 private:
  double zoom_ = 1;
  double offset_x_ = 0;
  double offset_y_ = 0;
  double view_width_ = 0;
  double view_height_ = 0;
};

}  // namespace tamsek
