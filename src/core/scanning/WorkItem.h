#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/DirectoryNode.h"

namespace tamsek {

// One directory waiting to be listed.
struct WorkItem {
  std::string AbsolutePath;
  DirectoryNode* Node = nullptr;
  std::optional<int64_t> VolumeId;

  friend bool operator==(const WorkItem&, const WorkItem&) = default;
};

}  // namespace tamsek
