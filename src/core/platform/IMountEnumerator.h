#pragma once

#include <string>
#include <vector>

#include "platform/MountInfo.h"

namespace tamsek {

// Lists mounted volumes. Implementations keep no state between calls, so calls may run on any
// thread at once. Callers treat a failure of any operation as an empty list.
class IMountEnumerator {
 public:
  virtual ~IMountEnumerator() = default;

  // The volumes mounted strictly below the folder `root`, sorted by Path.
  virtual std::vector<MountInfo> EnumerateUnder(const std::string& root) const = 0;
  // The mount points below `root` that a scan skips without asking the user.
  virtual std::vector<std::string> EnumerateAutoExcludedUnder(const std::string& root) const = 0;
  // Every mounted volume with its drive kind, sorted by Path.
  virtual std::vector<MountInfo> EnumerateAll() const = 0;
};

}  // namespace tamsek
