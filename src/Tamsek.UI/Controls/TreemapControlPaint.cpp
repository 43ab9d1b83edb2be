// The treemap control's painting: tiles, borders, hover, labels, the highlight frame, the morph.
#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>
#include <QStaticText>
#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

#include "Controls/TreemapControl.h"
#include "Theming/ThemeKeys.h"
#include "Theming/ThemeResources.h"
#include "Treemap/Palette/TreemapPalette.h"

namespace tamsek {
namespace {

constexpr QRgb kBackgroundFallback = 0xFF000000;
constexpr QRgb kBorderFallback = 0xFF000000;
constexpr QRgb kHoverBorderFallback = 0xFFD3D3D3;
constexpr double kInnerPaddingFallback = 4;
constexpr double kHoverLightening = 0.15;
constexpr double kBorderPenWidth = 1;
constexpr double kHoverPenWidth = 2;
constexpr double kHighlightPenWidth = 2;

const QString& AggregateName() {
  static const QString name = QString::fromUtf16(TreemapMorph::kAggregateName);
  return name;
}

// A solid, square-cornered outline of `width` centred on the edges of `s`, drawn as four bars
// cut to `view`. Zoomed in, a tile's rectangle can be thousands of times the control's size:
// bars cut to what is seen cost the same at any zoom, where a stroked path would be rasterised
// whole; and the bars do not overlap, so a tile fading in blends each pixel once.
void StrokeRect(QPainter& painter, const QRectF& s, double width, const QBrush& brush,
                const QRectF& view) {
  const double half = width / 2;
  const QRectF bars[] = {
      {s.left() - half, s.top() - half, s.width() + width, width},
      {s.left() - half, s.bottom() - half, s.width() + width, width},
      {s.left() - half, s.top() + half, width, s.height() - width},
      {s.right() - half, s.top() + half, width, s.height() - width},
  };
  for (const QRectF& bar : bars) {
    const QRectF seen = bar.intersected(view);
    if (!seen.isEmpty()) painter.fillRect(seen, brush);
  }
}

// Where a tile stands in one frame, in world coordinates, and how opaque it is drawn.
struct Placement {
  QRectF world;
  double opacity = 1;
};

// A frame of the animation: a tile with a start rectangle moves from it, one without fades in.
Placement PlaceInMorph(const TreemapTile& tile, const std::optional<QRectF>& from, double ease) {
  if (from) return {TreemapMorph::Lerp(*from, tile.Bounds, ease), 1};
  return {tile.Bounds, ease};
}

// Whether the screen rectangle `s` covers part of a control of this size.
bool Overlaps(const QRectF& s, double width, double height) {
  return width > s.x() && s.x() + s.width() > 0 && height > s.y() && s.y() + s.height() > 0;
}

}  // namespace

// What one paint works with besides the control's state.
struct TreemapControl::PaintFrame {
  double width = 0;
  double height = 0;
  // What is drawn is cut to the control and a margin that keeps the outlines whole.
  QRectF view;
  // The eased progress of the animation, while one runs to the tiles shown.
  std::optional<double> ease;
  // While animating: the colour each tile was drawn in (none: not drawn), for children fading in.
  std::vector<QRgb> drawn;
  const DirectoryNode* highlighted = nullptr;
};

// The colours one tile is drawn in.
struct TreemapControl::Ink {
  QColor fill;
  QColor border;
  QColor text;

  // `colour` drawn at `opacity` over `under`.
  static QColor Mix(const QColor& colour, const QColor& under, double opacity) {
    const auto mix = [opacity](int a, int b) {
      return static_cast<int>(std::lround(a * opacity + b * (1 - opacity)));
    };
    return QColor(mix(colour.red(), under.red()), mix(colour.green(), under.green()),
                  mix(colour.blue(), under.blue()));
  }

  // This ink at `opacity` over a tile of colour `under`: the text shows over the tile's own fill.
  Ink FadedOver(const QColor& under, double opacity) const {
    const QColor faded_fill = Mix(fill, under, opacity);
    return {faded_fill, Mix(border, under, opacity), Mix(text, faded_fill, opacity)};
  }
};

void TreemapControl::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  Render(painter);
}

void TreemapControl::Render(QPainter& painter) {
  PaintBackground(painter);
  if (tiles_ == nullptr) return;
  RefreshLabelFont();
  PaintFrame frame = BeginFrame();
  painter.setFont(label_font_.Typeface);
  PaintTiles(painter, frame);
}

void TreemapControl::PaintBackground(QPainter& painter) {
  painter.fillRect(QRectF(0, 0, width(), height()), BrushFor(look_.background));
  // A layout in flight checks the size when it completes; asking now would only repeat it.
  if (CurrentSize() != last_layout_size_ && !layout_in_flight_) {
    QMetaObject::invokeMethod(
        this, [this] { InvalidateLayout(); }, Qt::QueuedConnection);
  }
}

void TreemapControl::RefreshLabelFont() {
  const LabelFont label_font = LabelFont::Resolve(resources_);
  if (label_font.Typeface == label_font_.Typeface && label_font.Size == label_font_.Size) return;
  label_font_ = label_font;
  labels_.SetFont(label_font_);
  static_texts_.clear();
}

TreemapControl::PaintFrame TreemapControl::BeginFrame() {
  PaintFrame frame;
  frame.width = width();
  frame.height = height();
  frame.view = QRectF(-kHoverPenWidth, -kHoverPenWidth, frame.width + 2 * kHoverPenWidth,
                      frame.height + 2 * kHoverPenWidth);
  frame.ease = MorphEaseForPaint();
  if (frame.ease) frame.drawn.assign(tiles_->size(), 0);
  const TreemapViewModel* const view_model = view_model_.data();
  frame.highlighted = view_model != nullptr ? view_model->HighlightedNode() : nullptr;
  return frame;
}

std::optional<double> TreemapControl::MorphEaseForPaint() {
  // A morph to another tile list than the one shown is left out of this paint.
  if (!morph_ || morph_->Target() != tiles_) return std::nullopt;
  const double progress =
      static_cast<double>(NowMs() - morph_start_ms_) / static_cast<double>(morph_duration_.count());
  if (progress >= 1) {
    ClearMorph();
    return std::nullopt;
  }
  return TreemapMorph::Ease(progress);
}

void TreemapControl::PaintTiles(QPainter& painter, PaintFrame& frame) {
  std::optional<QRectF> highlight_rect;
  const std::vector<TreemapTile>& tiles = *tiles_;
  for (size_t i = 0; i < tiles.size(); ++i) {
    const TreemapTile& tile = tiles[i];
    const Placement place =
        frame.ease ? PlaceInMorph(tile, morph_from_[i], *frame.ease) : Placement{tile.Bounds};
    const QRectF s = viewport_.WorldToScreen(place.world);
    if (!Overlaps(s, frame.width, frame.height)) continue;
    const bool hovered = static_cast<int>(i) == hover_index_ && tile.Kind != TileKind::FreeSpace;
    Ink ink = InkFor(tile, hovered);
    if (place.opacity < 1) {
      // A tile fading in lies over its parent's tile: its colours are mixed with the parent's
      // as drawing it at that opacity would, and it is drawn opaque, which keeps a frame of the
      // animation as cheap as a still one.
      ink = ink.FadedOver(ColourUnder(i, frame), place.opacity);
    }
    if (frame.ease) frame.drawn[i] = ink.fill.rgba();
    PaintTile(painter, tile, s, ink, hovered ? kHoverPenWidth : kBorderPenWidth, frame.view);
    if (frame.highlighted != nullptr && tile.Kind == TileKind::Directory &&
        tile.Node == frame.highlighted) {
      highlight_rect = s;
    }
  }
  // The highlight frame lies over every tile.
  if (highlight_rect) {
    StrokeRect(painter, *highlight_rect, kHighlightPenWidth, BrushFor(look_.accent), frame.view);
  }
}

TreemapControl::Ink TreemapControl::InkFor(const TreemapTile& tile, bool hovered) const {
  const QColor color =
      tile.Kind == TileKind::FreeSpace
          ? look_.free_space
          : TreemapPalette::Resolve(
                tile.Depth, tile.Kind == TileKind::Aggregation ? AggregateName() : tile.Name,
                look_.bands);
  const QColor fill = hovered ? LightenBy(color, kHoverLightening) : color;
  return {fill, hovered ? look_.hover_border : look_.border, TileLabels::TextColorFor(fill)};
}

QColor TreemapControl::ColourUnder(size_t index, const PaintFrame& frame) const {
  const int parent = morph_parent_[index];
  const QRgb under = parent < 0 ? 0 : frame.drawn[static_cast<size_t>(parent)];
  return qAlpha(under) == 0 ? look_.background : QColor::fromRgba(under);
}

void TreemapControl::PaintTile(QPainter& painter, const TreemapTile& tile, const QRectF& s,
                               const Ink& ink, double pen_width, const QRectF& view) {
  painter.fillRect(s.intersected(view), BrushFor(ink.fill));
  StrokeRect(painter, s, pen_width, BrushFor(ink.border), view);
  RenderTileLabel(painter, tile, s, ink.text);
}

void TreemapControl::RenderTileLabel(QPainter& painter, const TreemapTile& tile, const QRectF& s,
                                     const QColor& text_color) {
  if (!TileLabels::HasRoom(s)) return;
  const std::vector<LabelLine> lines = labels_.Layout(tile, s);
  if (lines.empty()) return;
  painter.setPen(text_color);
  for (const LabelLine& line : lines) {
    painter.drawStaticText(QPointF(std::round(line.Origin.x()), std::round(line.Origin.y())),
                           StaticText(line.Text));
  }
}

const QStaticText& TreemapControl::StaticText(const QString& text) {
  auto found = static_texts_.find(text);
  if (found == static_texts_.end()) {
    if (static_texts_.size() >= TileLabels::kMaxCachedTexts) static_texts_.clear();
    QStaticText prepared(text);
    prepared.setTextFormat(Qt::PlainText);
    prepared.prepare(QTransform(), label_font_.Typeface);
    found = static_texts_.emplace(text, std::move(prepared)).first;
  }
  return found->second;
}

TreemapLook TreemapControl::ResolveLook() const {
  TreemapLook look;
  look.bands = ResolveBandColors();
  look.free_space = ResolveColor(ThemeKeys::kColorTreemapFreeSpace);
  look.background = ResolveBrushColor(ThemeKeys::kBrushBackgroundPrimary, kBackgroundFallback);
  look.border = ResolveBrushColor(ThemeKeys::kBrushTreemapBorder, kBorderFallback);
  look.hover_border = ResolveBrushColor(ThemeKeys::kBrushTreemapHoverBorder, kHoverBorderFallback);
  look.accent = ResolveBrushColor(ThemeKeys::kBrushAccent, look.hover_border.rgba());
  return look;
}

std::array<QColor, 8> TreemapControl::ResolveBandColors() const {
  std::array<QColor, 8> colors;
  for (size_t i = 0; i < colors.size(); ++i) colors[i] = ResolveColor(PaletteKeys()[i]);
  return colors;
}

QColor TreemapControl::ResolveColor(const QString& key) const {
  return resources_.Get<QColor>(key).value_or(QColor::fromRgba(TreemapPalette::kFallback));
}

double TreemapControl::ResolveInnerPadding() const {
  return resources_.Get<double>(ThemeKeys::kTreemapInnerPadding).value_or(kInnerPaddingFallback);
}

QColor TreemapControl::ResolveBrushColor(const QString& key, QRgb fallback) const {
  const std::optional<SolidColorBrush> brush = resources_.Get<SolidColorBrush>(key);
  return brush ? brush->Color : QColor::fromRgba(fallback);
}

QColor TreemapControl::LightenBy(const QColor& color, double delta) {
  return TreemapPalette::AdjustLightness(color, delta);
}

const QBrush& TreemapControl::BrushFor(const QColor& color) {
  const QRgb key = color.rgba();
  auto found = brush_cache_.find(key);
  if (found == brush_cache_.end()) {
    found = brush_cache_.emplace(key, QBrush(QColor::fromRgba(key))).first;
  }
  return found->second;
}

}  // namespace tamsek
