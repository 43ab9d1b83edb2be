#pragma once

#include <QRectF>
#include <cstdint>
#include <vector>

#include "Treemap/Tiles/TreemapTile.h"
#include "model/DirectoryNode.h"

namespace tamsek::testing {

// The squarified layout written the slow, obvious way: every child collected and sorted, the
// smallest popped off the end, every row's worst ratio computed item by item. The real layout
// takes shortcuts around all three; on inputs without equal sizes both must agree exactly.
std::vector<TreemapTile> NaiveSquarify(DirectoryNode& root, const QRectF& bounds,
                                       const QRectF& visible_world, double zoom,
                                       double inner_padding, int64_t free_space_bytes);

}  // namespace tamsek::testing
