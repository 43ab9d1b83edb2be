#pragma once

#include <QRectF>
#include <QString>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "model/DirectoryNode.h"
#include "model/Timestamp.h"

namespace tamsek {

enum class TileKind : int32_t { Directory = 0, File = 1, Aggregation = 2, FreeSpace = 3 };

// One laid-out rectangle of the treemap, in world coordinates (the control's unzoomed pixels).
// The node pointers belong to the scanned tree: they stay valid while a handle of that tree is
// held, which whoever keeps the tiles must do.
struct TreemapTile {
  QRectF Bounds;
  // 0 for the items directly inside the laid-out root.
  int32_t Depth = 0;
  // Display form of the item's name; empty for an aggregate tile.
  QString Name;
  // The item's true name, as the tree holds it (bytes that need not be UTF-8); empty for
  // aggregate and free-space tiles. What finds the item again: Name is only for showing.
  std::string_view ItemName;
  int64_t SizeBytes = 0;
  TileKind Kind = TileKind::File;
  // The directory itself, for Directory tiles only.
  DirectoryNode* Node = nullptr;
  // How many items an Aggregation tile stands for; 0 for the other kinds.
  int32_t AggregatedItemCount = 0;
  // The directory whose children this tile is among (the laid-out root for the free-space tile).
  DirectoryNode* Parent = nullptr;
  // File tiles only; the minimum otherwise.
  Timestamp LastModified;

  // Exact, member by member; the nodes by identity.
  friend bool operator==(const TreemapTile& a, const TreemapTile& b) {
    return a.Bounds.x() == b.Bounds.x() && a.Bounds.y() == b.Bounds.y() &&
           a.Bounds.width() == b.Bounds.width() && a.Bounds.height() == b.Bounds.height() &&
           a.Depth == b.Depth && a.Name == b.Name && a.ItemName == b.ItemName &&
           a.SizeBytes == b.SizeBytes && a.Kind == b.Kind && a.Node == b.Node &&
           a.AggregatedItemCount == b.AggregatedItemCount && a.Parent == b.Parent &&
           a.LastModified == b.LastModified;
  }
};

// A finished layout: immutable, cheap to hand between threads and to keep beside a newer one.
using TreemapTileList = std::shared_ptr<const std::vector<TreemapTile>>;

}  // namespace tamsek
