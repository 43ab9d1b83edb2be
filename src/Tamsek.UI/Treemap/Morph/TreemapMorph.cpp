/*
 * Pairs the tiles of two treemap layouts by identity, so that an item can be animated from its old
 * rectangle to its new one. BuildRectMap turns a tile list into starting rectangles, and
 * RetargetTo derives the same kind of map from a morph still under way; either can seed a new
 * TreemapMorph. No clock is kept here: the caller supplies the progress.
 */
#include "Treemap/Morph/TreemapMorph.h"

#include <QHashFunctions>
#include <algorithm>
#include <functional>
#include <utility>

namespace tamsek {

namespace {

const QString& AggregateName() {
  static const QString name = QString::fromUtf16(TreemapMorph::kAggregateName);
  return name;
}

const std::vector<TreemapTile>& TilesOf(const TreemapTileList& list) {
  static const std::vector<TreemapTile> none;
  return list ? *list : none;
}

}  // namespace

size_t TileIdentityHash::operator()(const TileIdentity& identity) const noexcept {
  // Hashing the node alone agrees with operator==, because IdentityOf leaves Parent and Name empty
  // in a node identity.
  if (identity.Node != nullptr) return std::hash<const DirectoryNode*>()(identity.Node);
  // The parent's hash seeds the name's, so equal names in different directories spread out.
  return qHash(identity.Name, std::hash<const DirectoryNode*>()(identity.Parent));
}

TreemapMorph::TreemapMorph(TileRectMap from_rects, TreemapTileList target)
    : from_rects_(std::move(from_rects)), target_(std::move(target)) {}

TileIdentity TreemapMorph::IdentityOf(const TreemapTile& tile) {
  // A Directory tile without a node falls through and is matched by parent and name.
  if (tile.Kind == TileKind::Directory && tile.Node != nullptr) return {tile.Node, nullptr, {}};
  if (tile.Kind == TileKind::Aggregation) return {nullptr, tile.Parent, AggregateName()};
  if (tile.ItemName.empty()) return {nullptr, tile.Parent, tile.Name};
  // The true bytes, one character each: names that are not UTF-8 stay apart.
  return {nullptr, tile.Parent,
          QString::fromLatin1(tile.ItemName.data(), static_cast<qsizetype>(tile.ItemName.size()))};
}

double TreemapMorph::Ease(double x) {
  const double clamped = std::clamp(x, 0.0, 1.0);
  const double rest = 1 - clamped;
  // Halfway through, x = 0.5 gives 1 - 0.125 = 0.875, so most of the movement comes early.
  return 1 - rest * rest * rest;
}

QRectF TreemapMorph::Lerp(const QRectF& a, const QRectF& b, double t) {
  return {a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t,
          a.width() + (b.width() - a.width()) * t, a.height() + (b.height() - a.height()) * t};
}

TileRectMap TreemapMorph::BuildRectMap(const std::vector<TreemapTile>& tiles) {
  TileRectMap map;
  map.reserve(tiles.size());
  for (const TreemapTile& tile : tiles) map.insert_or_assign(IdentityOf(tile), tile.Bounds);
  return map;
}

TreemapMorph TreemapMorph::RetargetTo(TreemapTileList new_target, double t) const {
  const std::vector<TreemapTile>& current = TilesOf(target_);
  TileRectMap shown;
  shown.reserve(current.size());
  for (const TreemapTile& tile : current) {
    TileIdentity identity = IdentityOf(tile);
    const auto from = from_rects_.find(identity);
    // A tile without a starting rectangle counts as already standing at its final bounds. `t` goes
    // straight into Lerp, so it must have been through Ease already.
    const QRectF rect =
        from == from_rects_.end() ? tile.Bounds : Lerp(from->second, tile.Bounds, t);
    shown.insert_or_assign(std::move(identity), rect);
  }
  return TreemapMorph(std::move(shown), std::move(new_target));
}

}  // namespace tamsek
