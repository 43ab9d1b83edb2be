#include "platform/VolumeIdResolver.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/linux/MountIdentity.h"

namespace tamsek {

// The mount, not the device: a bind mount shows a file system already mounted elsewhere, under
// the same device number, and is still a volume of its own.
std::optional<int64_t> VolumeIdResolver::Resolve(const std::string& path) {
  struct statx status;
  if (statx(AT_FDCWD, path.c_str(), AT_NO_AUTOMOUNT | AT_STATX_SYNC_AS_STAT, STATX_MNT_ID,
            &status) != 0) {
    return std::nullopt;
  }
  const std::optional<uint64_t> mount =
      MountIdentity::OfEntry(AT_FDCWD, path.c_str(), /*follow=*/true, status);
  if (!mount) return std::nullopt;
  return static_cast<int64_t>(*mount);
}

}  // namespace tamsek
