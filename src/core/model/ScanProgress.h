#pragma once

#include <cstdint>

namespace tamsek {

// What a scan publishes every 250 ms and once at its end.
struct ScanProgress {
  int64_t TotalBytes = 0;
  int64_t TotalItems = 0;
  int32_t DirectoriesPending = 0;
  int32_t WorkersBusy = 0;
  int32_t IssueCount = 0;
  bool HasPermissionDenied = false;

  friend bool operator==(const ScanProgress&, const ScanProgress&) = default;
};

}  // namespace tamsek
