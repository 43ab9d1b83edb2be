/*
 * Reports total and free bytes for a path only if it resolves to a mount point in /proc/mounts, so
 * an ordinary folder gets no figures.
 */
#include <stdlib.h>

#include <memory>

#include "platform/DriveSpace.h"
#include "platform/linux/LinuxMountEnumerator.h"
#include "platform/linux/LinuxMountParser.h"

namespace tamsek {

std::optional<DriveSpace> DriveSpace::TryReadForRoot(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
  // realpath allocates its result with malloc, hence free as the deleter; it also resolves links
  // and dot parts, which the mount point comparison needs gone.
  std::unique_ptr<char, decltype(&free)> resolved(realpath(path.c_str(), nullptr), &free);
  if (!resolved) return std::nullopt;
  std::optional<std::string> table = LinuxMountEnumerator::ReadSysFile("/proc/mounts");
  if (!table || !LinuxMountParser::IsMountPoint(*table, resolved.get())) return std::nullopt;
  StatVfsFigures figures = LinuxMountEnumerator::TryStatVfs(resolved.get());
  if (!figures.FreeBytes) return std::nullopt;
  return DriveSpace{figures.TotalBytes, *figures.FreeBytes};
}

}  // namespace tamsek
