/*
 * Uses the device number from stat as the volume id, following links; none when stat fails.
 */
#include "platform/VolumeIdResolver.h"

#include <sys/stat.h>

namespace tamsek {

std::optional<int64_t> VolumeIdResolver::Resolve(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  return static_cast<int64_t>(st.st_dev);
}

}  // namespace tamsek
