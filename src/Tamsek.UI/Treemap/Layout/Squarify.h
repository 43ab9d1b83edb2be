#pragma once

#include <QRectF>
#include <cstdint>

#include "Treemap/Tiles/TreemapTile.h"
#include "model/DirectoryNode.h"

namespace tamsek {

// The squarified treemap layout of the tree below one directory.
//
// A pure function of the tree as read during the call: it only reads snapshots and atomic totals,
// so it may run on a pool thread while scan workers add to the tree. Its work grows with what can
// be drawn, not with the tree: items too small for a tile are counted off before anything is
// sorted, and only directory tiles that can hold a child and overlap the visible world are
// entered.
class Squarify {
 public:
  // Screen-pixel sizes of the layout; divided by the zoom so that they stay constant on screen.
  static constexpr double kMinTileSize = 28;
  static constexpr double kHeaderHeight = 36;

  struct LayoutParams {
    double MinTileSize = 0;
    double HeaderHeight = 0;
    double InnerPadding = 0;
    QRectF VisibleWorld;
    int64_t FreeSpaceBytes = 0;
  };

  // Lays out `root`'s children into `bounds` (world coordinates). `zoom` is at least 1;
  // `inner_padding` is in screen pixels; `free_space_bytes` above zero adds a free-space tile
  // among the root's children. The tiles point into the tree: hold a handle of it as long as them.
  static TreemapTileList Layout(DirectoryNode& root, const QRectF& bounds,
                                const QRectF& visible_world, double zoom, double inner_padding,
                                int64_t free_space_bytes);
};

}  // namespace tamsek
