#include "Treemap/Layout/Squarify.h"

#include <QByteArrayView>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace tamsek {

namespace {

const QString& FreeSpaceName() {
  static const QString name = QStringLiteral("Free space");
  return name;
}

// One candidate item of a level. The name points into the tree (or is empty for the synthetic
// items) and becomes a QString only when the item ends up as a tile.
struct Input {
  std::string_view Name;
  int64_t SizeBytes = 0;
  bool IsDirectory = false;
  DirectoryNode* Node = nullptr;
  DirectoryNode* Parent = nullptr;
  Timestamp LastModified;
  bool IsFreeSpace = false;
  int32_t AggregatedCount = 0;
};

// The items of a level that are too small to get a tile.
struct Aggregated {
  int32_t Count = 0;
  int64_t Bytes = 0;
};

// The running state of a row: its byte total and its smallest and largest item. An item's aspect
// ratio in a row grows as it gets further from the row's thickness in either direction, so the
// worst ratio of a row is that of its smallest or of its largest item; tracking both gives the
// same answer as visiting every item, without the walk.
struct RowStats {
  int64_t Bytes = 0;
  int64_t Smallest = 0;
  int64_t Largest = 0;
  size_t Count = 0;

  RowStats With(int64_t size) const {
    if (Count == 0) return {size, size, size, 1};
    return {Bytes + size, std::min(Smallest, size), std::max(Largest, size), Count + 1};
  }
};

constexpr double kInfinity = std::numeric_limits<double>::infinity();

double ItemAspect(int64_t size, double scale, double thickness) {
  const double length = static_cast<double>(size) * scale / thickness;
  if (length <= 0 || thickness <= 0) return kInfinity;
  return std::max(thickness / length, length / thickness);
}

// The worst aspect ratio of a row laid along `side`; infinite for an empty row, a row without
// bytes or a row holding an item of size 0, so such an item closes the row before it and every
// following item of size 0 joins its row (infinity >= infinity). NaN when the rect has no area
// and no side, which makes the caller emit the row.
double WorstAspect(const RowStats& row, double scale, double side) {
  if (row.Count == 0 || row.Bytes == 0) return kInfinity;
  const double thickness = static_cast<double>(row.Bytes) * scale / side;
  const double smallest = ItemAspect(row.Smallest, scale, thickness);
  const double largest = ItemAspect(row.Largest, scale, thickness);
  if (std::isnan(smallest) || std::isnan(largest)) return std::numeric_limits<double>::quiet_NaN();
  return std::max(smallest, largest);
}

// Lays the row along the shorter side of `rect`: a column at the left edge filled from the top, or
// a strip at the top edge filled from the left. Returns the rest of the rect.
QRectF EmitRow(std::span<const Input> row, int64_t row_bytes, double scale, const QRectF& rect,
               std::vector<QRectF>& rects) {
  const bool vertical = rect.width() >= rect.height();
  const double side = vertical ? rect.height() : rect.width();
  const double thickness = side == 0 ? 0 : static_cast<double>(row_bytes) * scale / side;
  double offset = 0;
  for (const Input& item : row) {
    const double length =
        thickness == 0 ? 0 : static_cast<double>(item.SizeBytes) * scale / thickness;
    if (vertical) {
      rects.emplace_back(rect.x(), rect.y() + offset, thickness, length);
    } else {
      rects.emplace_back(rect.x() + offset, rect.y(), length, thickness);
    }
    offset += length;
  }
  if (vertical) {
    return {rect.x() + thickness, rect.y(), std::max(0.0, rect.width() - thickness), rect.height()};
  }
  return {rect.x(), rect.y() + thickness, rect.width(), std::max(0.0, rect.height() - thickness)};
}

// All sizes 0: equal columns when the rect is at least as wide as tall, equal strips otherwise.
void EmitEqualSlivers(size_t n, const QRectF& rect, std::vector<QRectF>& rects) {
  if (n == 0) return;
  const double count = static_cast<double>(n);
  for (size_t i = 0; i < n; ++i) {
    const double index = static_cast<double>(i);
    if (rect.width() >= rect.height()) {
      rects.emplace_back(rect.x() + index * rect.width() / count, rect.y(), rect.width() / count,
                         rect.height());
    } else {
      rects.emplace_back(rect.x(), rect.y() + index * rect.height() / count, rect.width(),
                         rect.height() / count);
    }
  }
}

// Greedy squarified rows over the items in their given order: one rect per item, in order.
void SquarifyRows(std::span<const Input> items, const QRectF& rect, std::vector<QRectF>& rects) {
  rects.clear();
  int64_t total = 0;
  for (const Input& item : items) total += item.SizeBytes;
  if (total == 0) {
    EmitEqualSlivers(items.size(), rect, rects);
    return;
  }
  const double scale = rect.width() * rect.height() / static_cast<double>(total);
  QRectF remaining = rect;
  RowStats row;
  size_t row_start = 0;
  size_t next = 0;
  while (next < items.size()) {
    const double side = std::min(remaining.width(), remaining.height());
    const RowStats grown = row.With(items[next].SizeBytes);
    if (row.Count == 0 || WorstAspect(row, scale, side) >= WorstAspect(grown, scale, side)) {
      row = grown;
      ++next;
      continue;
    }
    remaining = EmitRow(items.subspan(row_start, row.Count), row.Bytes, scale, remaining, rects);
    row_start = next;
    row = {};
  }
  if (row.Count > 0) {
    EmitRow(items.subspan(row_start, row.Count), row.Bytes, scale, remaining, rects);
  }
}

QString DisplayName(std::string_view name) {
  return QString::fromUtf8(QByteArrayView(name.data(), static_cast<qsizetype>(name.size())));
}

TreemapTile MakeTile(const Input& input, const QRectF& rect, int32_t depth) {
  TreemapTile tile;
  tile.Bounds = rect;
  tile.Depth = depth;
  if (input.AggregatedCount > 0) {
    tile.Kind = TileKind::Aggregation;
  } else if (input.IsFreeSpace) {
    tile.Kind = TileKind::FreeSpace;
    tile.Name = FreeSpaceName();
  } else {
    tile.Kind = input.IsDirectory ? TileKind::Directory : TileKind::File;
    tile.Name = DisplayName(input.Name);
    tile.ItemName = input.Name;
  }
  tile.SizeBytes = input.SizeBytes;
  tile.Node = input.Node;
  tile.AggregatedItemCount = input.AggregatedCount;
  tile.Parent = input.Parent;
  tile.LastModified = input.LastModified;
  return tile;
}

bool TooSmall(const QRectF& rect, double min_tile_size) {
  return min_tile_size > rect.width() || min_tile_size > rect.height();
}

// One call of Squarify::Layout. The scratch vectors are reused level after level: a level is done
// with them before it recurses.
class LayoutRun {
 public:
  LayoutRun(const Squarify::LayoutParams& params, std::vector<TreemapTile>& tiles)
      : params_(params), tiles_(tiles) {}

  void LayoutChildren(DirectoryNode& node, const QRectF& rect, int32_t depth) {
    const bool add_free = depth == 0 && params_.FreeSpaceBytes > 0;
    const std::span<DirectoryNode* const> subdirectories = node.Subdirectories();
    const FileList files = node.Files();
    if (subdirectories.empty() && files.empty() && !add_free) return;

    const Aggregated aggregated =
        CollectChildren(node, subdirectories, files, rect, add_free ? params_.FreeSpaceBytes : 0);
    if (kept_.empty() && aggregated.Count > 0) {
      if (!add_free) {
        if (!TooSmall(rect, params_.MinTileSize)) {
          tiles_.push_back(MakeTile(AggregateInput(node, aggregated), rect, depth));
        }
        return;
      }
      kept_.push_back(AggregateInput(node, aggregated));
    }
    if (add_free) {
      Input free_space;
      free_space.SizeBytes = params_.FreeSpaceBytes;
      free_space.IsFreeSpace = true;
      free_space.Parent = &node;
      kept_.push_back(free_space);
    }
    if (!FitLevel(rect)) return;

    const size_t start = tiles_.size();
    for (size_t i = 0; i < kept_.size(); ++i) {
      tiles_.push_back(MakeTile(kept_[i], rects_[i], depth));
    }
    const size_t end = tiles_.size();
    for (size_t i = start; i < end; ++i) {
      // The recursion appends to tiles_, so read what it needs before entering it.
      DirectoryNode* child = tiles_[i].Node;
      if (tiles_[i].Kind != TileKind::Directory || child == nullptr) continue;
      const std::optional<QRectF> inner = InnerRect(tiles_[i].Bounds);
      if (!inner || !OverlapsVisibleWorld(*inner)) continue;
      LayoutChildren(*child, *inner, depth + 1);
    }
  }

 private:
  // The node's children that are big enough for a tile, largest first, in kept_; what is too small
  // is only counted. Sorting first and then dropping the smallest items from the end while their
  // area is below the minimum keeps exactly the items whose area reaches it, so the filter runs
  // first and only the kept items, at most as many as fit in the rect, are sorted. A directory's
  // total is read once, atomically. The file snapshot is walked twice, in order: a file removed
  // meanwhile only drops out of the second walk.
  Aggregated CollectChildren(DirectoryNode& node, std::span<DirectoryNode* const> subdirectories,
                             const FileList& files, const QRectF& rect, int64_t extra_bytes) {
    kept_.clear();
    directory_sizes_.clear();
    int64_t total = extra_bytes;
    for (DirectoryNode* subdirectory : subdirectories) {
      directory_sizes_.push_back(subdirectory->TotalBytes());
      total += directory_sizes_.back();
    }
    for (const FileEntryView& file : files) total += file.SizeBytes;

    // Without any bytes nothing is counted off: every item stays, for equal slivers.
    const bool keep_all = total == 0;
    const double scale = keep_all ? 0 : rect.width() * rect.height() / static_cast<double>(total);
    const double min_area = params_.MinTileSize * params_.MinTileSize;
    Aggregated aggregated;
    auto keeps = [&](int64_t size) {
      if (keep_all || static_cast<double>(size) * scale >= min_area) return true;
      ++aggregated.Count;
      aggregated.Bytes += size;
      return false;
    };
    for (size_t i = 0; i < subdirectories.size(); ++i) {
      if (!keeps(directory_sizes_[i])) continue;
      Input& input = kept_.emplace_back();
      input.Name = subdirectories[i]->Name();
      input.SizeBytes = directory_sizes_[i];
      input.IsDirectory = true;
      input.Node = subdirectories[i];
      input.Parent = &node;
    }
    for (const FileEntryView& file : files) {
      if (!keeps(file.SizeBytes)) continue;
      Input& input = kept_.emplace_back();
      input.Name = file.Name;
      input.SizeBytes = file.SizeBytes;
      input.Parent = &node;
      input.LastModified = file.LastModified;
    }
    // All sizes 0: any order is largest first, so the listing order stays.
    if (!keep_all) {
      std::sort(kept_.begin(), kept_.end(),
                [](const Input& a, const Input& b) { return a.SizeBytes > b.SizeBytes; });
    }
    return aggregated;
  }

  static Input AggregateInput(DirectoryNode& node, const Aggregated& aggregated) {
    Input input;
    input.SizeBytes = aggregated.Bytes;
    input.AggregatedCount = aggregated.Count;
    input.Parent = &node;
    return input;
  }

  // Lays kept_ out into rects_ until every rect reaches the minimum size, dropping the items whose
  // rects fell short and laying the rest out again over the same rect. Each round drops at least
  // one item. False when nothing fits.
  bool FitLevel(const QRectF& rect) {
    while (!kept_.empty()) {
      SquarifyRows(kept_, rect, rects_);
      fitting_.clear();
      for (size_t i = 0; i < kept_.size(); ++i) {
        if (!TooSmall(rects_[i], params_.MinTileSize)) fitting_.push_back(kept_[i]);
      }
      if (fitting_.size() == kept_.size()) return true;
      kept_.swap(fitting_);
    }
    return false;
  }

  // The room for a directory's children below its header strip, or none when it is too small to
  // hold a child of the minimum size.
  std::optional<QRectF> InnerRect(const QRectF& bounds) const {
    const double padding = params_.InnerPadding;
    if (bounds.width() < 2 * padding + params_.MinTileSize ||
        bounds.height() < params_.HeaderHeight + padding + params_.MinTileSize) {
      return std::nullopt;
    }
    return QRectF(bounds.x() + padding, bounds.y() + params_.HeaderHeight,
                  bounds.width() - 2 * padding, bounds.height() - params_.HeaderHeight - padding);
  }

  bool OverlapsVisibleWorld(const QRectF& inner) const {
    const QRectF& visible = params_.VisibleWorld;
    return visible.right() > inner.x() && inner.right() > visible.x() &&
           visible.bottom() > inner.y() && inner.bottom() > visible.y();
  }

  const Squarify::LayoutParams& params_;
  std::vector<TreemapTile>& tiles_;
  std::vector<Input> kept_;
  std::vector<Input> fitting_;
  std::vector<QRectF> rects_;
  std::vector<int64_t> directory_sizes_;
};

}  // namespace

TreemapTileList Squarify::Layout(DirectoryNode& root, const QRectF& bounds,
                                 const QRectF& visible_world, double zoom, double inner_padding,
                                 int64_t free_space_bytes) {
  const LayoutParams params{kMinTileSize / zoom, kHeaderHeight / zoom, inner_padding / zoom,
                            visible_world, free_space_bytes};
  auto tiles = std::make_shared<std::vector<TreemapTile>>();
  LayoutRun(params, *tiles).LayoutChildren(root, bounds, 0);
  return tiles;
}

}  // namespace tamsek
