#pragma once

#include <cstdint>

namespace tamsek {

// A node goes Pending -> Scanning -> Complete, or -> Error when its listing was refused or failed
// with an I/O error; a node whose listing failed otherwise stays Scanning. Cancelled is only ever
// the final state of a whole scan.
enum class ScanState : int32_t {
  Pending = 0,
  Scanning = 1,
  Complete = 2,
  Cancelled = 3,
  Error = 4,
};

}  // namespace tamsek
