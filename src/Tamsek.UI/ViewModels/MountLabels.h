#pragma once

#include <QString>
#include <optional>

#include "platform/MountInfo.h"

namespace tamsek {

// What the two mount lists show of a volume beside its path.

// The label as text, absent when the volume has none.
std::optional<QString> MountLabel(const MountInfo& mount);
// The label is present and not empty.
bool MountHasLabel(const MountInfo& mount);
// The size bytes the volume uses: its size less its free bytes, never below 0. Free bytes must
// be known.
int64_t MountUsedBytes(const MountInfo& mount);

}  // namespace tamsek
