// The treemap control's pointer and keyboard input, hit testing and tooltips.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QWheelEvent>
#include <cmath>
#include <vector>

#include "Controls/TreemapControl.h"
#include "Treemap/Labels/TileTooltip.h"

namespace tamsek {
namespace {

constexpr double kZoomPerNotch = 1.4;
constexpr double kWheelNotch = 120;
// A left drag pans once the pointer has moved more than 4 pixels (compared squared).
constexpr double kDragThresholdSquared = 16;

}  // namespace

void TreemapControl::ResetZoom() {
  // At zoom 1 there is nothing to undo, so neither a repaint nor a new layout is requested.
  if (viewport_.Zoom() <= 1) return;
  viewport_.Reset();
  update();
  ScheduleViewportRefinement();
}

void TreemapControl::mousePressEvent(QMouseEvent* event) {
  const QPointF pos = event->position();
  if (event->button() == Qt::RightButton) {
    // Qt opens the context menu after this handler, so the callback picks what it acts on.
    if (TileRightPressed) TileRightPressed(HitTile(viewport_.ScreenToWorld(pos)));
  } else if (event->button() == Qt::MiddleButton) {
    // Qt keeps sending this control the pointer's moves while a button is held.
    panning_ = true;
    // PanTo moves by the distance from this point, so it has to start at the press, or the first
    // step would jump.
    last_pointer_point_ = pos;
  } else if (event->button() == Qt::LeftButton) {
    PressLeft(pos, false);
  }
}

void TreemapControl::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt sends the second press of a double click here.
  if (event->button() == Qt::LeftButton) {
    PressLeft(event->position(), true);
  } else {
    mousePressEvent(event);
  }
}

void TreemapControl::PressLeft(const QPointF& pos, bool double_click) {
  setFocus(Qt::MouseFocusReason);
  left_down_ = true;
  // The press point stays fixed for the drag threshold, while the last pointer point advances with
  // each pan step.
  press_point_ = last_pointer_point_ = pos;
  if (double_click && HitTileIndex(viewport_.ScreenToWorld(pos)) < 0) {
    viewport_.Reset();
    // The release that follows would otherwise count as a click and drill into whatever tile lies
    // under the pointer after the reset.
    suppress_click_ = true;
    update();
    ScheduleViewportRefinement();
  }
}

void TreemapControl::mouseMoveEvent(QMouseEvent* event) {
  const QPointF pos = event->position();
  hover_point_ = pos;
  if (panning_) {
    PanTo(pos);
    return;
  }
  if (left_down_ && viewport_.Zoom() > 1) {
    const QPointF moved = pos - press_point_;
    if (moved.x() * moved.x() + moved.y() * moved.y() > kDragThresholdSquared) {
      panning_ = true;
      PanTo(pos);
      return;
    }
  }
  const int index = HitTileIndex(viewport_.ScreenToWorld(pos));
  if (index != hover_index_) {
    hover_index_ = index;
    UpdateTooltip();
    update();
  }
}

void TreemapControl::PanTo(const QPointF& pos) {
  viewport_.Pan(pos.x() - last_pointer_point_.x(), pos.y() - last_pointer_point_.y());
  last_pointer_point_ = pos;
  update();
  // The current tiles move with the viewport at once; each step puts off the layout for the new
  // view.
  ScheduleViewportRefinement();
}

void TreemapControl::mouseReleaseEvent(QMouseEvent* event) {
  // The flags are copied before they are cleared, because they decide whether this release was a
  // click. Releasing whichever button ends the gesture.
  const bool was_panning = panning_;
  const bool was_suppressed = suppress_click_;
  left_down_ = panning_ = suppress_click_ = false;
  if (event->button() == Qt::LeftButton && !was_panning && !was_suppressed) {
    HitTestAndDrill(event->position());
  }
}

void TreemapControl::HitTestAndDrill(const QPointF& screen_point) {
  TreemapViewModel* const view_model = view_model_.data();
  if (view_model == nullptr) return;
  const std::optional<TreemapTile> tile = HitTile(viewport_.ScreenToWorld(screen_point));
  // Only a directory can become the new root; clicks on files, aggregated items, free space or
  // empty space do nothing.
  if (!tile || tile->Kind != TileKind::Directory || tile->Node == nullptr) return;
  view_model->DrillToCommand().ExecuteWith(tile->Node);
}

int TreemapControl::HitTileIndex(const QPointF& world_point) const {
  if (tiles_ == nullptr) return -1;
  const std::vector<TreemapTile>& tiles = *tiles_;
  // Parents come before their children in the list, so searching from the end finds the innermost
  // tile first. On an edge shared by two tiles, the later one wins.
  for (size_t i = tiles.size(); i-- > 0;) {
    const QRectF& b = tiles[i].Bounds;
    if (b.x() <= world_point.x() && world_point.x() <= b.x() + b.width() &&
        b.y() <= world_point.y() && world_point.y() <= b.y() + b.height()) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

std::optional<TreemapTile> TreemapControl::HitTile(const QPointF& world_point) const {
  const int index = HitTileIndex(world_point);
  if (index < 0) return std::nullopt;
  // The tile is returned as a copy, but the node it points at is still kept alive only by whoever
  // holds the tree.
  return (*tiles_)[static_cast<size_t>(index)];
}

void TreemapControl::RefreshHover() {
  if (!hover_point_ || panning_) return;
  hover_index_ = HitTileIndex(viewport_.ScreenToWorld(*hover_point_));
  UpdateTooltip();
}

void TreemapControl::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  hover_point_.reset();
  if (hover_index_ == -1) return;
  hover_index_ = -1;
  UpdateTooltip();
  update();
}

void TreemapControl::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  // A plain wheel turn is ignored so that a parent widget can use it; a purely sideways turn has a
  // delta of 0 and would not zoom.
  if ((event->modifiers() & Qt::ControlModifier) == 0 || delta == 0) {
    event->ignore();
    return;
  }
  // The exponent makes zooming even across devices: a delta of 120 multiplies by 1.4, -120 divides
  // by it, and two steps of 60 together give the same 1.4. The event's position is passed as the
  // point to zoom at.
  viewport_.ZoomAt(event->position(), std::pow(kZoomPerNotch, delta / kWheelNotch));
  update();
  ScheduleViewportRefinement();
  event->accept();
}

void TreemapControl::keyPressEvent(QKeyEvent* event) {
  // When not zoomed in, Escape goes on to the base class, so that a surrounding window can still
  // react to it.
  if (event->key() == Qt::Key_Escape && viewport_.Zoom() > 1) {
    ResetZoom();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TreemapControl::UpdateTooltip() {
  // The hover index is kept when a layout replaces the tiles, so it is checked against the present
  // list before use.
  const bool hovering =
      tiles_ != nullptr && hover_index_ >= 0 && static_cast<size_t>(hover_index_) < tiles_->size();
  const QString text =
      hovering ? TooltipFor((*tiles_)[static_cast<size_t>(hover_index_)]) : QString();
  // With nothing hovered the text is empty, which turns the widget's tooltip off.
  setToolTip(text);
  // A tip already shown follows the pointer to the next tile at once.
  if (QToolTip::isVisible()) {
    if (text.isEmpty()) {
      QToolTip::hideText();
    } else {
      QToolTip::showText(QCursor::pos(), text, this);
    }
  }
}

QString TreemapControl::TooltipFor(const TreemapTile& tile) const {
  const TreemapViewModel* const view_model = view_model_.data();
  return tamsek::TooltipFor(tile,
                            view_model != nullptr ? view_model->DriveTotalBytes() : std::nullopt);
}

}  // namespace tamsek
