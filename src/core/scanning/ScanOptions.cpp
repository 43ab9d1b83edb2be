#include "scanning/ScanOptions.h"

#include <algorithm>
#include <thread>

#include "util/OrdinalIgnoreCase.h"

namespace tamsek {

int32_t ScanOptions::DefaultWorkerCount() {
  // hardware_concurrency returns 0 when the count is unknown; without the floor no worker would
  // start and the scan would never complete.
  return std::max<int32_t>(1, static_cast<int32_t>(std::thread::hardware_concurrency()));
}

// Never destroyed: scan workers are background threads that may still read them at exit.
const ScanOptions& ScanOptions::Default() {
  static const auto* defaults = new ScanOptions();
  return *defaults;
}

std::shared_ptr<const std::vector<std::string>> ScanOptions::NoExcludedPaths() {
  // One shared list for all callers: options compare this pointer by identity, so separate empty
  // lists would make equal defaults differ.
  static const auto* none = new std::shared_ptr<const std::vector<std::string>>(
      std::make_shared<const std::vector<std::string>>());
  return *none;
}

bool ScanOptions::ExcludedMountPathComparer(std::string_view a, std::string_view b) {
#ifdef _WIN32
  return EqualsOrdinalIgnoreCase(a, b);
#else
  return a == b;
#endif
}

bool ScanOptions::IsExcluded(std::string_view path) const {
  if (!ExcludedMountPaths) return false;
  return std::any_of(ExcludedMountPaths->begin(), ExcludedMountPaths->end(),
                     [&](const std::string& p) { return ExcludedMountPathComparer(p, path); });
}

}  // namespace tamsek
