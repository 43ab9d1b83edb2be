#pragma once

#include <QBrush>
#include <QColor>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QStaticText>
#include <QString>
#include <QWidget>
#include <array>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "Treemap/Labels/TileLabels.h"
#include "Treemap/Morph/TreemapMorph.h"
#include "Treemap/Tiles/TreemapTile.h"
#include "Treemap/Viewport/TreemapViewport.h"
#include "ViewModels/TreemapViewModel.h"

class QPainter;
class QTimer;

namespace tamsek {

class ThemeResources;

// The theme's colours the treemap is painted in, resolved when the theme changes rather than on
// every paint. Each falls back to its own default when the theme lacks it or holds another kind.
struct TreemapLook {
  std::array<QColor, 8> bands;
  QColor free_space;
  QColor background;
  QColor border;
  QColor hover_border;
  // The highlighted directory's frame; the hover border when the theme has no accent brush.
  QColor accent;
};

// The treemap of the view model's current root, custom drawn.
//
// It lays the tree out again whenever the shown root, the scan generation, the free-space figure,
// its size or the theme changes. Each layout runs on a pool thread over the live tree, at most one
// at a time: requests meanwhile collapse into one follow-up, and a result for a size that no
// longer applies is dropped and redone. Zooming and panning move the current tiles at once; the
// layout for the new view follows when the user pauses and animates from the old tiles. Hovering
// lightens a tile and shows its path, size and item count; a click drills into a directory;
// Ctrl+wheel zooms, a middle drag (or a left drag once zoomed in) pans, Escape or a double click on
// empty space resets the zoom.
//
// Everything runs on the UI thread except the layout, which gets a snapshot of its inputs and
// posts its tiles (or its failure) back; a control destroyed meanwhile never sees the result.
class TreemapControl final : public QWidget {
  Q_OBJECT

 public:
  // The right-press callback: the tile under the pointer, or none.
  using TileCallback = std::function<void(const std::optional<TreemapTile>&)>;
  // What lays a tree out (Squarify::Layout unless replaced); runs on a pool thread.
  using LayoutFunction = std::function<TreemapTileList(
      DirectoryNode& root, const QRectF& bounds, const QRectF& visible_world, double zoom,
      double inner_padding, int64_t free_space_bytes)>;
  // A monotonic clock in milliseconds.
  using Clock = std::function<int64_t()>;

  // The theme keys of the eight depth bands, in band order.
  static const std::array<QString, 8>& PaletteKeys();

  explicit TreemapControl(QWidget* parent = nullptr);
  ~TreemapControl() override;

  // The view model to show, or null; the control does not own it.
  void SetDataContext(TreemapViewModel* view_model);
  TreemapViewModel* ViewModel() const { return view_model_.data(); }

  // Called on a right press, before Qt opens the context menu, with the tile under the pointer.
  TileCallback TileRightPressed;

  // Back to zoom 1 when zoomed in; the refined layout follows.
  void ResetZoom();

  const TreemapTileList& Tiles() const { return tiles_; }
  const TreemapViewport& Viewport() const { return viewport_; }
  int HoverIndex() const { return hover_index_; }
  bool LayoutInFlight() const { return layout_in_flight_; }
  // The running animation, if any.
  const std::optional<TreemapMorph>& Morph() const { return morph_; }

  // How long after the last zoom or pan step the refined layout starts (150 ms; zero or less: at
  // once), and how long the animation to a new layout takes (200 ms; zero or less: none).
  std::chrono::milliseconds RefineDelay() const { return refine_delay_; }
  void SetRefineDelay(std::chrono::milliseconds delay) { refine_delay_ = delay; }
  std::chrono::milliseconds MorphDuration() const { return morph_duration_; }
  void SetMorphDuration(std::chrono::milliseconds duration) { morph_duration_ = duration; }

  // Replace the layout or the clock (tests and benchmarks stall, fail or time them).
  void SetLayoutFunction(LayoutFunction layout) { layout_ = std::move(layout); }
  void SetClock(Clock clock) { clock_ = std::move(clock); }

  // The index in Tiles of the innermost tile containing the world point (edges included), or -1.
  int HitTileIndex(const QPointF& world_point) const;
  std::optional<TreemapTile> HitTile(const QPointF& world_point) const;

  // The hover tooltip of a tile, with the drive's total from the view model.
  QString TooltipFor(const TreemapTile& tile) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  // Scheduling.
  void MaybeRelayoutForSize();
  void OnDataContextChanged();
  void OnVmPropertyChanged(const QString& name);
  void InvalidateLayout(bool animate = false);
  void ScheduleViewportRefinement();
  void KickOffLayout();
  void OnLayoutComplete(TreemapTileList tiles, std::shared_ptr<const DirectoryNode> tree,
                        QSizeF size, double zoom, double offset_x, double offset_y, bool animate);
  void OnLayoutFailed(const std::exception_ptr& error);
  void StartOrClearMorph(const TreemapTileList& old_tiles, const TreemapTileList& new_tiles,
                         bool animate);
  void ClearMorph();
  double CurrentMorphEase(int64_t now_ms) const;
  int64_t NowMs() const { return clock_(); }
  QSizeF CurrentSize() const { return QSizeF(width(), height()); }

  // Painting, in the order of its phases.
  struct PaintFrame;
  struct Ink;
  void Render(QPainter& painter);
  void PaintBackground(QPainter& painter);
  void RefreshLabelFont();
  PaintFrame BeginFrame();
  std::optional<double> MorphEaseForPaint();
  void PaintTiles(QPainter& painter, PaintFrame& frame);
  Ink InkFor(const TreemapTile& tile, bool hovered) const;
  QColor ColourUnder(size_t index, const PaintFrame& frame) const;
  void PaintTile(QPainter& painter, const TreemapTile& tile, const QRectF& s, const Ink& ink,
                 double pen_width, const QRectF& view);
  void RenderTileLabel(QPainter& painter, const TreemapTile& tile, const QRectF& s,
                       const QColor& text_color);
  // The text laid out once for drawing, kept while the label font stays.
  const QStaticText& StaticText(const QString& text);
  void OnThemeChanged();
  TreemapLook ResolveLook() const;
  std::array<QColor, 8> ResolveBandColors() const;
  QColor ResolveColor(const QString& key) const;
  double ResolveInnerPadding() const;
  QColor ResolveBrushColor(const QString& key, QRgb fallback) const;
  static QColor LightenBy(const QColor& color, double delta);
  const QBrush& BrushFor(const QColor& color);

  // Input.
  void PressLeft(const QPointF& pos, bool double_click);
  void PanTo(const QPointF& pos);
  void HitTestAndDrill(const QPointF& screen_point);
  void UpdateTooltip();
  // After a new layout the hovered index names another item: the hover and its tooltip are
  // taken again from the tile now under the pointer.
  void RefreshHover();

  ThemeResources& resources_;
  TreemapLook look_;
  QPointer<TreemapViewModel> view_model_;
  QMetaObject::Connection view_model_connection_;
  TreemapTileList tiles_;
  // Keeps the nodes that the tiles point at alive.
  std::shared_ptr<const DirectoryNode> tiles_tree_;
  TreemapViewport viewport_;
  std::unordered_map<QRgb, QBrush> brush_cache_;
  std::optional<TreemapMorph> morph_;
  // The morph's start rectangle for each of its target's tiles, none for a tile fading in: the
  // frames of an animation look the identities up once, not every frame.
  std::vector<std::optional<QRectF>> morph_from_;
  // For each tile of the morph's target, the index of its parent directory's tile, or -1.
  std::vector<int> morph_parent_;
  QTimer* morph_timer_ = nullptr;
  QTimer* refine_timer_ = nullptr;
  int64_t morph_start_ms_ = 0;
  LabelFont label_font_;
  TileLabels labels_{label_font_};
  std::unordered_map<QString, QStaticText> static_texts_;
  int hover_index_ = -1;
  bool layout_in_flight_ = false;
  bool layout_pending_ = false;
  bool animate_next_layout_ = false;
  bool left_down_ = false;
  bool panning_ = false;
  bool suppress_click_ = false;
  QSizeF last_layout_size_{0, 0};
  QPointF press_point_;
  QPointF last_pointer_point_;
  // Where the pointer is over the control; none once it has left.
  std::optional<QPointF> hover_point_;
  std::chrono::milliseconds refine_delay_{150};
  std::chrono::milliseconds morph_duration_{200};
  LayoutFunction layout_;
  Clock clock_;
};

}  // namespace tamsek
