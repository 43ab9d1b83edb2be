// The treemap control's painting: tiles, borders, hover, labels, the highlight frame, the morph.
#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QTimer>

#include "Controls/TreemapControl.h"
#include "Theming/ThemeResources.h"
#include "Treemap/Palette/TreemapPalette.h"

namespace tamsek {
namespace {

constexpr QRgb kBackgroundFallback = 0xFF000000;
constexpr QRgb kBorderFallback = 0xFF000000;
constexpr QRgb kHoverBorderFallback = 0xFFD3D3D3;
constexpr double kInnerPaddingFallback = 4;
constexpr double kHoverLightening = 0.15;
constexpr double kMiterLimit = 10;

const QString& AggregateName() {
  static const QString name = QString::fromUtf16(TreemapMorph::kAggregateName);
  return name;
}

// Solid, square-cornered outlines.
QPen OutlinePen(const QColor& color, double width) {
  QPen pen(color, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  pen.setMiterLimit(kMiterLimit);
  return pen;
}

}  // namespace

void TreemapControl::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  Render(painter);
}

void TreemapControl::Render(QPainter& painter) {
  const double width = this->width();
  const double height = this->height();
  painter.fillRect(
      QRectF(0, 0, width, height),
      ResolveBrushColor(QStringLiteral("BrushBackgroundPrimary"), kBackgroundFallback));
  // A layout in flight checks the size when it completes; asking now would only repeat it.
  if (CurrentSize() != last_layout_size_ && !layout_in_flight_) {
    QMetaObject::invokeMethod(
        this, [this] { InvalidateLayout(); }, Qt::QueuedConnection);
  }
  if (tiles_ == nullptr) return;

  const std::array<QColor, 8> bands = ResolveBandColors();
  const QColor free_color = ResolveColor(QStringLiteral("ColorTreemapFreeSpace"));
  label_font_ = LabelFont::Resolve(resources_);
  const TileLabels labels(label_font_);
  const QColor hover_color =
      ResolveBrushColor(QStringLiteral("BrushTreemapHoverBorder"), kHoverBorderFallback);
  const QPen border_pen =
      OutlinePen(ResolveBrushColor(QStringLiteral("BrushTreemapBorder"), kBorderFallback), 1);
  const QPen hover_pen = OutlinePen(hover_color, 2);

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

  painter.setFont(labels.Font());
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
    if (opacity < 1) painter.setOpacity(opacity);
    painter.fillRect(s, BrushFor(fill));
    painter.setPen(hovered ? hover_pen : border_pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(s);
    RenderTileLabel(painter, labels, tile, s, fill);
    if (opacity < 1) painter.setOpacity(1);
    if (highlighted != nullptr && tile.Kind == TileKind::Directory && tile.Node == highlighted) {
      highlight_rect = s;
    }
  }
  if (highlight_rect) {
    painter.setPen(
        OutlinePen(ResolveBrushColor(QStringLiteral("BrushAccent"), hover_color.rgba()), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(*highlight_rect);
  }
}

void TreemapControl::RenderTileLabel(QPainter& painter, const TileLabels& labels,
                                     const TreemapTile& tile, const QRectF& s, const QColor& fill) {
  if (!TileLabels::HasRoom(s)) return;
  const std::vector<LabelLine> lines = labels.Layout(tile, s);
  if (lines.empty()) return;
  painter.setPen(TileLabels::TextColorFor(fill));
  for (const LabelLine& line : lines) {
    painter.drawText(QPointF(line.Origin.x(), line.Origin.y() + labels.Ascent()), line.Text);
  }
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
  return resources_.Get<double>(QStringLiteral("TreemapInnerPadding"))
      .value_or(kInnerPaddingFallback);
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
