/*
 * Converts between world and screen coordinates with one zoom and one offset per axis. ZoomAt and
 * Pan change the offsets and finish in ClampOffset, which uses the size given to SetViewSize.
 */
#include "Treemap/Viewport/TreemapViewport.h"

#include <algorithm>

namespace tamsek {

void TreemapViewport::SetViewSize(double width, double height) {
  view_width_ = width;
  view_height_ = height;
}

void TreemapViewport::Reset() {
  zoom_ = 1;
  offset_x_ = 0;
  offset_y_ = 0;
}

void TreemapViewport::ZoomAt(const QPointF& screen_point, double factor) {
  const double new_zoom = std::clamp(zoom_ * factor, kMinZoom, kMaxZoom);
  // At a zoom limit nothing moves, not even the offsets.
  if (new_zoom == zoom_) return;
  // Must be read before zoom_ changes, as it uses the old mapping.
  const QPointF world_point = ScreenToWorld(screen_point);
  zoom_ = new_zoom;
  // Solves screen = world × zoom + offset for the offset: zooming from 1 to 2 at x = 100 with
  // offset 0 gives 100 - 200 = -100.
  offset_x_ = screen_point.x() - zoom_ * world_point.x();
  offset_y_ = screen_point.y() - zoom_ * world_point.y();
  ClampOffset();
}

void TreemapViewport::Pan(double dx, double dy) {
  offset_x_ += dx;
  offset_y_ += dy;
  ClampOffset();
}

void TreemapViewport::ClampOffset() {
  // With the zoom at least 1 and sizes not negative, the lower limit never exceeds 0.
  offset_x_ = std::min(0.0, std::max(offset_x_, view_width_ * (1 - zoom_)));
  // For a height of 600 at zoom 2 the offset stays within -600..0.
  offset_y_ = std::min(0.0, std::max(offset_y_, view_height_ * (1 - zoom_)));
}

QRectF TreemapViewport::WorldToScreen(const QRectF& rect) const {
  return {rect.x() * zoom_ + offset_x_, rect.y() * zoom_ + offset_y_, rect.width() * zoom_,
          rect.height() * zoom_};
}

QPointF TreemapViewport::ScreenToWorld(const QPointF& point) const {
  return {(point.x() - offset_x_) / zoom_, (point.y() - offset_y_) / zoom_};
}

QRectF TreemapViewport::VisibleWorldRect(const QSizeF& size) const {
  return {-offset_x_ / zoom_, -offset_y_ / zoom_, size.width() / zoom_, size.height() / zoom_};
}

}  // namespace tamsek
