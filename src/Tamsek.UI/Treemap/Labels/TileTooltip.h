#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "Treemap/Tiles/TreemapTile.h"

namespace tamsek {

// The hover tooltip of a tile: for an aggregate its count and size, for the free-space tile its
// size (and the drive's total when known), otherwise its path, size and item count.
QString TooltipFor(const TreemapTile& tile, std::optional<int64_t> drive_total_bytes);
// A directory's names from below the scan root down to it, joined with "/"; other tiles' names.
QString BuildPathFromRoot(const TreemapTile& tile);
// "N items" for a directory (its item count, always plural), "1 item" for anything else.
QString ItemCountSuffix(const TreemapTile& tile);

}  // namespace tamsek
