#include "Treemap/NaiveSquarify.h"

#include <QByteArrayView>
#include <QString>
#include <algorithm>
#include <cmath>
#include <limits>

namespace tamsek::testing {

namespace {

struct Scale {
  double min_tile;
  double header;
  double padding;
  QRectF visible;
  int64_t free_space;
};

// The candidate items are tiles without bounds yet.
using Items = std::vector<TreemapTile>;

double Worst(const Items& row, double scale, double side) {
  int64_t bytes = 0;
  for (const TreemapTile& item : row) bytes += item.SizeBytes;
  if (row.empty() || bytes == 0) return std::numeric_limits<double>::infinity();
  const double thick = static_cast<double>(bytes) * scale / side;
  double worst = 0;
  for (const TreemapTile& item : row) {
    const double len = static_cast<double>(item.SizeBytes) * scale / thick;
    if (len <= 0 || thick <= 0) return std::numeric_limits<double>::infinity();
    const double ratio = std::max(thick / len, len / thick);
    if (std::isnan(ratio)) return ratio;
    worst = std::max(worst, ratio);
  }
  return worst;
}

// Places `row` along the shorter side of `free_rect` and cuts it off.
void Place(Items& row, double scale, QRectF& free_rect, std::vector<QRectF>& out) {
  int64_t bytes = 0;
  for (const TreemapTile& item : row) bytes += item.SizeBytes;
  const bool columns = free_rect.width() >= free_rect.height();
  const double along = columns ? free_rect.height() : free_rect.width();
  const double thick = along == 0 ? 0 : static_cast<double>(bytes) * scale / along;
  double at = 0;
  for (const TreemapTile& item : row) {
    const double len = thick == 0 ? 0 : static_cast<double>(item.SizeBytes) * scale / thick;
    out.push_back(columns ? QRectF(free_rect.left(), free_rect.top() + at, thick, len)
                          : QRectF(free_rect.left() + at, free_rect.top(), len, thick));
    at += len;
  }
  free_rect = columns ? QRectF(free_rect.left() + thick, free_rect.top(),
                               std::max(0.0, free_rect.width() - thick), free_rect.height())
                      : QRectF(free_rect.left(), free_rect.top() + thick, free_rect.width(),
                               std::max(0.0, free_rect.height() - thick));
  row.clear();
}

std::vector<QRectF> Rows(const Items& items, const QRectF& rect) {
  std::vector<QRectF> out;
  int64_t total = 0;
  for (const TreemapTile& item : items) total += item.SizeBytes;
  const auto n = static_cast<double>(items.size());
  if (total == 0) {
    for (size_t i = 0; i < items.size(); ++i) {
      const auto k = static_cast<double>(i);
      const bool wide = rect.width() >= rect.height();
      out.push_back(wide ? QRectF(rect.left() + k * rect.width() / n, rect.top(), rect.width() / n,
                                  rect.height())
                         : QRectF(rect.left(), rect.top() + k * rect.height() / n, rect.width(),
                                  rect.height() / n));
    }
    return out;
  }
  const double scale = rect.width() * rect.height() / static_cast<double>(total);
  QRectF free_rect = rect;
  Items row;
  size_t i = 0;
  while (i < items.size()) {
    const double side = std::min(free_rect.width(), free_rect.height());
    Items longer = row;
    longer.push_back(items[i]);
    if (row.empty() || Worst(row, scale, side) >= Worst(longer, scale, side)) {
      row = std::move(longer);
      ++i;
    } else {
      Place(row, scale, free_rect, out);
    }
  }
  if (!row.empty()) Place(row, scale, free_rect, out);
  return out;
}

void Level(DirectoryNode& node, const QRectF& rect, int32_t depth, const Scale& p,
           std::vector<TreemapTile>& out) {
  Items items;
  for (DirectoryNode* sub : node.Subdirectories()) {
    TreemapTile item;
    item.Kind = TileKind::Directory;
    item.Name = QString::fromStdString(std::string(sub->Name()));
    item.ItemName = sub->Name();
    item.SizeBytes = sub->TotalBytes();
    item.Node = sub;
    item.Parent = &node;
    items.push_back(item);
  }
  for (const FileEntryView file : node.Files()) {
    TreemapTile item;
    item.Name = QString::fromUtf8(QByteArrayView(file.Name.data(), std::ssize(file.Name)));
    item.ItemName = file.Name;
    item.SizeBytes = file.SizeBytes;
    item.Parent = &node;
    item.LastModified = file.LastModified;
    items.push_back(item);
  }
  std::stable_sort(items.begin(), items.end(), [](const TreemapTile& a, const TreemapTile& b) {
    return a.SizeBytes > b.SizeBytes;
  });
  const bool with_free = depth == 0 && p.free_space > 0;
  if (items.empty() && !with_free) return;

  int64_t total = with_free ? p.free_space : 0;
  for (const TreemapTile& item : items) total += item.SizeBytes;
  TreemapTile rest;
  rest.Kind = TileKind::Aggregation;
  rest.Parent = &node;
  if (total != 0) {
    const double scale = rect.width() * rect.height() / static_cast<double>(total);
    while (!items.empty() &&
           static_cast<double>(items.back().SizeBytes) * scale < p.min_tile * p.min_tile) {
      ++rest.AggregatedItemCount;
      rest.SizeBytes += items.back().SizeBytes;
      items.pop_back();
    }
  }
  if (items.empty() && rest.AggregatedItemCount > 0) {
    if (!with_free) {
      if (rect.width() >= p.min_tile && rect.height() >= p.min_tile) {
        rest.Bounds = rect;
        rest.Depth = depth;
        out.push_back(rest);
      }
      return;
    }
    items.push_back(rest);
  }
  if (with_free) {
    TreemapTile free_space;
    free_space.Kind = TileKind::FreeSpace;
    free_space.Name = QStringLiteral("Free space");
    free_space.SizeBytes = p.free_space;
    free_space.Parent = &node;
    items.push_back(free_space);
  }
  while (!items.empty()) {
    const std::vector<QRectF> rects = Rows(items, rect);
    Items fits;
    for (size_t i = 0; i < items.size(); ++i) {
      if (rects[i].width() >= p.min_tile && rects[i].height() >= p.min_tile) {
        fits.push_back(items[i]);
        fits.back().Bounds = rects[i];
        fits.back().Depth = depth;
      }
    }
    if (fits.size() < items.size()) {
      items = std::move(fits);
      continue;
    }
    const size_t first = out.size();
    out.insert(out.end(), fits.begin(), fits.end());
    for (size_t i = first; i < first + fits.size(); ++i) {
      const TreemapTile tile = out[i];
      if (tile.Kind != TileKind::Directory || tile.Node == nullptr) continue;
      if (tile.Bounds.width() < 2 * p.padding + p.min_tile) continue;
      if (tile.Bounds.height() < p.header + p.padding + p.min_tile) continue;
      const QRectF& b = tile.Bounds;
      const QRectF inner(b.x() + p.padding, b.y() + p.header, b.width() - 2 * p.padding,
                         b.height() - p.header - p.padding);
      if (!inner.intersects(p.visible)) continue;
      Level(*tile.Node, inner, depth + 1, p, out);
    }
    return;
  }
}

}  // namespace

std::vector<TreemapTile> NaiveSquarify(DirectoryNode& root, const QRectF& bounds,
                                       const QRectF& visible_world, double zoom,
                                       double inner_padding, int64_t free_space_bytes) {
  const Scale p{28 / zoom, 36 / zoom, inner_padding / zoom, visible_world, free_space_bytes};
  std::vector<TreemapTile> out;
  Level(root, bounds, 0, p, out);
  return out;
}

}  // namespace tamsek::testing
