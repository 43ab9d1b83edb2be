/*
 * Places child widgets in side-by-side columns of full height, each with a pixel, automatic or
 * star width. Changes of placement, width or size all end in Relayout, which serves pixel and
 * automatic columns first and shares the rest among the stars. A GridSplitter is itself a child
 * placed in a column; dragging it sets its neighbours' pixel widths through SetColumnWidth, which
 * lays out again and announces the change. Until SetColumn has placed it, a splitter ignores left
 * presses.
 */
#include "Controls/ColumnGrid.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace tamsek {

ColumnGrid::ColumnGrid(QWidget* parent) : QWidget(parent) { widths_.fill(GridLength::Stars(1)); }

void ColumnGrid::SetColumn(QWidget* widget, int column) {
  if (widget->parentWidget() != this) widget->setParent(this);
  // A widget has one entry at most, so placing it again moves it to the new column.
  auto existing = std::find_if(placements_.begin(), placements_.end(),
                               [widget](const Placement& p) { return p.widget == widget; });
  if (existing != placements_.end()) {
    existing->column = column;
  } else {
    placements_.push_back({widget, column});
  }
  Relayout();
}

int ColumnGrid::ColumnOf(const QWidget* widget) const {
  for (const Placement& placement : placements_) {
    if (placement.widget == widget) return placement.column;
  }
  return -1;
}

void ColumnGrid::SetColumnWidth(int column, GridLength width) {
  // An unchanged width emits nothing, so a listener that writes the same value back does not start
  // a loop.
  if (widths_.at(column) == width) return;
  widths_[column] = width;
  Relayout();
  // Emitted after the layout, so listeners already see the new actual widths.
  Q_EMIT ColumnWidthChanged(column, width);
}

int ColumnGrid::AutoWidth(int column) const {
  int width = 0;
  for (const Placement& placement : placements_) {
    // Tests isHidden rather than visibility, because children of a grid not yet shown are not
    // visible but still need their room.
    if (placement.column == column && !placement.widget->isHidden()) {
      width = std::max(width, placement.widget->sizeHint().width());
    }
  }
  return width;
}

QSize ColumnGrid::sizeHint() const { return {600, 400}; }

QSize ColumnGrid::minimumSizeHint() const { return {0, 0}; }

void ColumnGrid::resizeEvent(QResizeEvent* /*event*/) { Relayout(); }

bool ColumnGrid::event(QEvent* event) {
  // A child shown or hidden changes what an automatic column needs.
  if (event->type() == QEvent::LayoutRequest) Relayout();
  // Drops the entry so that Relayout does not touch a widget that has left or is being destroyed;
  // the child is only compared by address.
  if (event->type() == QEvent::ChildRemoved) {
    const QObject* child = static_cast<QChildEvent*>(event)->child();
    std::erase_if(placements_, [child](const Placement& p) { return p.widget == child; });
  }
  return QWidget::event(event);
}

// In a grid 1000 wide, a pixel column of 240 and an automatic one of 10 leave 750, which stars of
// 1 and 2 split into 250 and 500. When the fixed columns need more than the grid has, stars get 0
// and the columns run past the right edge.
void ColumnGrid::Relayout() {
  std::array<double, kColumnCount> widths{};
  double fixed = 0;
  double stars = 0;
  for (int c = 0; c < kColumnCount; ++c) {
    switch (widths_[c].Kind) {
      case GridLength::Unit::Pixel:
        widths[c] = std::max(0.0, widths_[c].Value);
        fixed += widths[c];
        break;
      case GridLength::Unit::Auto:
        widths[c] = AutoWidth(c);
        fixed += widths[c];
        break;
      case GridLength::Unit::Star:
        stars += std::max(0.0, widths_[c].Value);
        break;
    }
  }
  const double left_over = std::max(0.0, width() - fixed);
  int x = 0;
  std::array<int, kColumnCount> starts{};
  for (int c = 0; c < kColumnCount; ++c) {
    if (widths_[c].Kind == GridLength::Unit::Star) {
      widths[c] = stars > 0 ? left_over * std::max(0.0, widths_[c].Value) / stars : 0;
    }
    starts[c] = x;
    actual_[c] = static_cast<int>(std::lround(widths[c]));
    // Starts add up the rounded widths, not the exact ones, so neighbouring columns meet without
    // gap or overlap.
    x += actual_[c];
  }
  for (const Placement& placement : placements_) {
    const int c = placement.column;
    placement.widget->setGeometry(starts[c], 0, actual_[c], height());
  }
}

GridSplitter::GridSplitter(ColumnGrid& grid) : QWidget(&grid), grid_(grid) {
  setCursor(Qt::SplitHCursor);
  // Holds because paintEvent fills the whole rectangle; Qt then skips erasing the background.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void GridSplitter::SetThickness(int pixels) {
  if (thickness_ == pixels) return;
  thickness_ = pixels;
  // Makes the grid receive a layout request, which measures automatic columns again.
  updateGeometry();
}

void GridSplitter::SetColor(const QColor& color) {
  color_ = color;
  update();
}

void GridSplitter::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), color_);
}

void GridSplitter::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  const int column = grid_.ColumnOf(this);
  // A drag needs a column on both sides.
  if (column <= 0 || column >= ColumnGrid::kColumnCount - 1) return;
  dragging_ = true;
  // Global, because the splitter moves under the pointer during the drag and local positions would
  // shift with it.
  press_x_ = event->globalPosition().x();
  start_left_ = grid_.ActualWidth(column - 1);
  start_right_ = grid_.ActualWidth(column + 1);
  event->accept();
}

void GridSplitter::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return QWidget::mouseMoveEvent(event);
  const int column = grid_.ColumnOf(this);
  // Neither neighbour goes below zero: the move is limited to what the two of them hold.
  const double dx = std::clamp(event->globalPosition().x() - press_x_, -double(start_left_),
                               double(start_right_));
  const int left = column - 1;
  const int right = column + 1;
  // Widths are counted from the press, so rounding does not build up: from 240 and 320, a move of
  // 30 gives 270 and 290. A star neighbour is left alone, since the layout resizes it from what
  // remains.
  if (grid_.ColumnWidth(left).Kind == GridLength::Unit::Pixel) {
    grid_.SetColumnWidth(left, GridLength::Pixels(std::round(start_left_ + dx)));
  }
  if (grid_.ColumnWidth(right).Kind == GridLength::Unit::Pixel) {
    grid_.SetColumnWidth(right, GridLength::Pixels(std::round(start_right_ - dx)));
  }
  event->accept();
}

void GridSplitter::mouseReleaseEvent(QMouseEvent* event) {
  // Releasing another button does not end the drag.
  if (!dragging_ || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  dragging_ = false;
  event->accept();
}

}  // namespace tamsek
