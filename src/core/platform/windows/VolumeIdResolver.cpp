#include "platform/VolumeIdResolver.h"

#include <exception>

#include "platform/windows/Win32File.h"

namespace tamsek {

std::optional<int64_t> VolumeIdResolver::Resolve(const std::string& path) {
  try {
    const std::optional<ByHandleFileInformation> information = QueryByHandleInformation(path);
    if (!information) return std::nullopt;
    return information->VolumeId();
  } catch (const std::exception&) {
    // A probe never fails its caller; not even a failed allocation.
    return std::nullopt;
  }
}

}  // namespace tamsek
