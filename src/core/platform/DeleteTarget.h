#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/DirectoryNode.h"

namespace tamsek {

// What a delete is asked to remove: the item's path and, when it comes from a scan, what the scan
// saw of it and of every directory from the scan root down to it, so that a shell can refuse an
// entry that is no longer the one the user confirmed.
struct DeleteTarget {
  // One directory as the scan listed it.
  struct Directory {
    std::string Name;  // the root's whole path, then the names below it
    std::optional<DirectoryNode::Identity> Identity;
  };

  // A path alone: nothing recorded, the path checks alone apply.
  DeleteTarget(std::string path) : Path(std::move(path)) {}  // NOLINT: a path is a target
  // The scanned directory `node` (not a scan root).
  static DeleteTarget ForDirectory(const DirectoryNode& node);
  // The file `name` of the scanned directory `parent`, with the size the scan recorded.
  static DeleteTarget ForFile(const DirectoryNode& parent, std::string_view name,
                              int64_t size_bytes);

  std::string Path;
  // From the scan root down to the item, the item included when it is a directory; empty when
  // nothing was recorded.
  std::vector<Directory> Scanned;
  // The item is a file of the last directory in Scanned, with the name and size the scan saw.
  std::optional<std::string> FileName;
  int64_t FileSizeBytes = 0;
};

}  // namespace tamsek
