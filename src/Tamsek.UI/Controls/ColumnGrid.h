#pragma once

#include <QColor>
#include <QWidget>
#include <array>
#include <vector>

#include "ViewModels/GridLength.h"

namespace tamsek {

// A row of columns whose widths are grid lengths: pixel columns take their width, automatic ones
// the widest shown widget they hold, and star columns share what is left by their star values.
// Each child stands in one column and fills its whole height; several children may share one.
// Hidden children take no room in an automatic column.
class ColumnGrid final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kColumnCount = 5;

  explicit ColumnGrid(QWidget* parent = nullptr);

  // Makes `widget` a child standing in `column` (moving it there if it stood elsewhere).
  void SetColumn(QWidget* widget, int column);
  int ColumnOf(const QWidget* widget) const;

  const GridLength& ColumnWidth(int column) const { return widths_.at(column); }
  // Raises ColumnWidthChanged when the definition changes.
  void SetColumnWidth(int column, GridLength width);
  // A column's laid-out width in pixels.
  int ActualWidth(int column) const { return actual_.at(column); }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 Q_SIGNALS:
  // A column's definition changed, by SetColumnWidth or by dragging a splitter.
  void ColumnWidthChanged(int column, GridLength width);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  struct Placement {
    QWidget* widget;
    int column;
  };

  int AutoWidth(int column) const;
  void Relayout();

  std::array<GridLength, kColumnCount> widths_{};
  std::array<int, kColumnCount> actual_{};
  std::vector<Placement> placements_;
};

// A handle in a column of a ColumnGrid that, when dragged sideways, resizes the pixel columns on
// either side of it; a star column beside it takes up the difference. Its width is its
// thickness, its colour a solid fill.
class GridSplitter final : public QWidget {
  Q_OBJECT

 public:
  explicit GridSplitter(ColumnGrid& grid);

  void SetThickness(int pixels);
  void SetColor(const QColor& color);

  QSize sizeHint() const override { return {thickness_, 0}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  ColumnGrid& grid_;
  int thickness_ = 4;
  QColor color_;
  bool dragging_ = false;
  double press_x_ = 0;
  int start_left_ = 0;
  int start_right_ = 0;
};

}  // namespace tamsek
