#pragma once

#include <QRectF>
#include <QString>
#include <cstddef>
#include <unordered_map>

#include "Treemap/Tiles/TreemapTile.h"

namespace tamsek {

// What matches a tile across two layouts: a directory by its node, wherever its tile moved;
// an aggregate tile by its parent; any other tile by its parent and its name (ordinal, on the
// name's true bytes).
// A node identity never equals a pair.
struct TileIdentity {
  const DirectoryNode* Node = nullptr;
  const DirectoryNode* Parent = nullptr;
  QString Name;

  friend bool operator==(const TileIdentity&, const TileIdentity&) = default;
};

struct TileIdentityHash {
  size_t operator()(const TileIdentity& identity) const noexcept;
};

using TileRectMap = std::unordered_map<TileIdentity, QRectF, TileIdentityHash>;

// An animation from where each item stood to a new layout. Immutable: a newer layout arriving
// mid-way makes a new morph that starts from what is on screen.
class TreemapMorph {
 public:
  // The name that stands for a directory's aggregate tile in its identity.
  static constexpr char16_t kAggregateName[] = u"<aggregate>";

  TreemapMorph(TileRectMap from_rects, TreemapTileList target);

  const TileRectMap& FromRects() const { return from_rects_; }
  const TreemapTileList& Target() const { return target_; }

  static TileIdentity IdentityOf(const TreemapTile& tile);
  // Cubic ease-out of progress in [0, 1]; values outside are clamped.
  static double Ease(double x);
  static QRectF Lerp(const QRectF& a, const QRectF& b, double t);
  // Identity to bounds; a later tile with the same identity replaces an earlier one.
  static TileRectMap BuildRectMap(const std::vector<TreemapTile>& tiles);

  // A morph to `new_target` that starts from where this one's tiles stand at eased progress `t`.
  TreemapMorph RetargetTo(TreemapTileList new_target, double t) const;

 private:
  TileRectMap from_rects_;
  TreemapTileList target_;
};

}  // namespace tamsek
