#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tamsek {

enum class ScanIssueKind : int32_t {
  PermissionDenied = 0,
  IoError = 1,
};

// "Permission denied" or "I/O error".
std::string_view ScanIssueKindText(ScanIssueKind kind);

// A directory the scan failed to list.
struct ScanIssue {
  std::string Path;
  ScanIssueKind Kind = ScanIssueKind::IoError;

  friend bool operator==(const ScanIssue&, const ScanIssue&) = default;
};

}  // namespace tamsek
