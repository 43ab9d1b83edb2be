#include "ViewModels/MountLabels.h"

#include <algorithm>

#include "Text/DisplayText.h"

namespace tamsek {

std::optional<QString> MountLabel(const MountInfo& mount) {
  if (!mount.Label) return std::nullopt;
  return DisplayText(*mount.Label);
}

bool MountHasLabel(const MountInfo& mount) { return mount.Label && !mount.Label->empty(); }

int64_t MountUsedBytes(const MountInfo& mount) {
  // Unknown free bytes count as 0, which leaves the whole size as used.
  return std::max<int64_t>(0, mount.SizeBytes - mount.FreeBytes.value_or(0));
}

}  // namespace tamsek
