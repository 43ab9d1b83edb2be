#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tamsek {

struct ScanOptions {
  int32_t WorkerCount = DefaultWorkerCount();
  bool FollowSymlinks = false;
  bool CrossFilesystemBoundaries = true;
  // Compared by identity, as a shared read-only collection.
  std::shared_ptr<const std::vector<std::string>> ExcludedMountPaths = NoExcludedPaths();

  // The number of processors, at least 1.
  static int32_t DefaultWorkerCount();
  static const ScanOptions& Default();
  // How ExcludedMountPaths match: without regard to case on Windows, with regard to it on Linux,
  // where mount points are reported case-sensitively.
  static bool ExcludedMountPathComparer(std::string_view a, std::string_view b);
  bool IsExcluded(std::string_view path) const;

  static std::shared_ptr<const std::vector<std::string>> NoExcludedPaths();

  friend bool operator==(const ScanOptions&, const ScanOptions&) = default;
};

}  // namespace tamsek
