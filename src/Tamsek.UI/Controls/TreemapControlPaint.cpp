// The treemap control's painting: tiles, borders, hover, labels, the highlight frame, the morph.
#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>
#include <QStaticText>
#include <cmath>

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

// The colours one tile is drawn in.
struct Ink {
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

}  // namespace

void TreemapControl::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  Render(painter);
}

void TreemapControl::Render(QPainter& painter) {
  const double width = this->width();
  const double height = this->height();
  const QColor background =
      ResolveBrushColor(ThemeKeys::kBrushBackgroundPrimary, kBackgroundFallback);
  painter.fillRect(QRectF(0, 0, width, height), BrushFor(background));
  // A layout in flight checks the size when it completes; asking now would only repeat it.
  if (CurrentSize() != last_layout_size_ && !layout_in_flight_) {
    QMetaObject::invokeMethod(
        this, [this] { InvalidateLayout(); }, Qt::QueuedConnection);
  }
  if (tiles_ == nullptr) return;

  const std::array<QColor, 8> bands = ResolveBandColors();
  const QColor free_color = ResolveColor(ThemeKeys::kColorTreemapFreeSpace);
  const LabelFont label_font = LabelFont::Resolve(resources_);
  if (label_font.Typeface != label_font_.Typeface || label_font.Size != label_font_.Size) {
    label_font_ = label_font;
    labels_.SetFont(label_font_);
    static_texts_.clear();
  }
  const QColor border_color = ResolveBrushColor(ThemeKeys::kBrushTreemapBorder, kBorderFallback);
  const QColor hover_color =
      ResolveBrushColor(ThemeKeys::kBrushTreemapHoverBorder, kHoverBorderFallback);
  // What is drawn is cut to the control and a margin that keeps the outlines whole.
  const QRectF view(-kHoverPenWidth, -kHoverPenWidth, width + 2 * kHoverPenWidth,
                    height + 2 * kHoverPenWidth);

  bool morphing = false;
  double ease = 1;
  if (morph_ && morph_->Target() == tiles_) {
    const double progress = static_cast<double>(NowMs() - morph_start_ms_) /
                            static_cast<double>(morph_duration_.count());
    if (progress >= 1) {
      ClearMorph();
    } else {
      morphing = true;
      ease = TreemapMorph::Ease(progress);
    }
  }
  const TreemapViewModel* const view_model = view_model_.data();
  const DirectoryNode* highlighted =
      view_model != nullptr ? view_model->HighlightedNode() : nullptr;
  // While morphing: the colour each tile was drawn in (none: not drawn), for children fading in.
  std::vector<QRgb> drawn(morphing ? tiles_->size() : 0, 0);

  painter.setFont(label_font_.Typeface);
  std::optional<QRectF> highlight_rect;
  const std::vector<TreemapTile>& tiles = *tiles_;
  for (size_t i = 0; i < tiles.size(); ++i) {
    const TreemapTile& tile = tiles[i];
    QRectF rect = tile.Bounds;
    double opacity = 1;
    if (morphing) {
      if (const std::optional<QRectF>& from = morph_from_[i]) {
        rect = TreemapMorph::Lerp(*from, tile.Bounds, ease);
      } else {
        opacity = ease;
      }
    }
    const QRectF s = viewport_.WorldToScreen(rect);
    if (!(width > s.x() && s.x() + s.width() > 0 && height > s.y() && s.y() + s.height() > 0)) {
      continue;
    }
    const bool free_space = tile.Kind == TileKind::FreeSpace;
    const QColor color =
        free_space ? free_color
                   : TreemapPalette::Resolve(
                         tile.Depth,
                         tile.Kind == TileKind::Aggregation ? AggregateName() : tile.Name, bands);
    const bool hovered = static_cast<int>(i) == hover_index_ && !free_space;
    const QColor fill = hovered ? LightenBy(color, kHoverLightening) : color;
    Ink ink{fill, hovered ? hover_color : border_color, TileLabels::TextColorFor(fill)};
    if (opacity < 1) {
      // A tile fading in lies over its parent's tile: its colours are mixed with the parent's
      // as drawing it at that opacity would, and it is drawn opaque, which keeps a frame of the
      // animation as cheap as a still one.
      const int parent = morph_parent_[i];
      const QRgb under = parent < 0 ? 0 : drawn[static_cast<size_t>(parent)];
      ink = ink.FadedOver(qAlpha(under) == 0 ? background : QColor::fromRgba(under), opacity);
    }
    if (morphing) drawn[i] = ink.fill.rgba();
    painter.fillRect(s.intersected(view), BrushFor(ink.fill));
    StrokeRect(painter, s, hovered ? kHoverPenWidth : kBorderPenWidth, BrushFor(ink.border), view);
    RenderTileLabel(painter, tile, s, ink.text);
    if (highlighted != nullptr && tile.Kind == TileKind::Directory && tile.Node == highlighted) {
      highlight_rect = s;
    }
  }
  if (highlight_rect) {
    StrokeRect(painter, *highlight_rect, kHighlightPenWidth,
               BrushFor(ResolveBrushColor(ThemeKeys::kBrushAccent, hover_color.rgba())), view);
  }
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
