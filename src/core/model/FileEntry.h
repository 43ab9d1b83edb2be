#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/Timestamp.h"

namespace tamsek {

// One file of a directory, as a value.
struct FileEntry {
  std::string Name;
  int64_t SizeBytes = 0;
  Timestamp LastModified;

  friend bool operator==(const FileEntry&, const FileEntry&) = default;
};

// A file as the tree stores it: the name points into the directory's file block, so a view is
// valid as long as the tree it came from (any node handle of that tree keeps it alive).
struct FileEntryView {
  std::string_view Name;
  int64_t SizeBytes = 0;
  Timestamp LastModified;
  // Whether the scan counted the file in the totals (size above zero, first of its hard links).
  bool Counted = false;

  FileEntry ToEntry() const { return {std::string(Name), SizeBytes, LastModified}; }
};

}  // namespace tamsek
