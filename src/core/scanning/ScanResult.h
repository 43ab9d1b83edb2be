/*
 * Carries what a finished scan hands to its completion; equality compares Root by pointer, so
 * separately built trees differ even with the same content.
 */
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "model/DirectoryNode.h"
#include "model/ScanState.h"

namespace tamsek {

struct ScanResult {
  std::shared_ptr<DirectoryNode> Root;
  ScanState FinalState = ScanState::Complete;  // Complete or Cancelled
  std::chrono::nanoseconds Duration{0};
  int32_t InaccessibleDirectoryCount = 0;
  bool ContainsPermissionDenied = false;

  friend bool operator==(const ScanResult&, const ScanResult&) = default;
};

}  // namespace tamsek
