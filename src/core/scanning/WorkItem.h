#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "model/DirectoryNode.h"

namespace tamsek {

// The identities of a directory and its ancestors, kept only while links are followed.
struct Ancestry {
  DirectoryNode::Identity Identity;
  std::shared_ptr<const Ancestry> Parent;

  bool Contains(const DirectoryNode::Identity& identity) const {
    for (const Ancestry* a = this; a != nullptr; a = a->Parent.get()) {
      if (a->Identity == identity) return true;
    }
    return false;
  }
};

// One directory waiting to be listed.
struct WorkItem {
  std::string AbsolutePath;
  DirectoryNode* Node = nullptr;
  std::optional<int64_t> VolumeId;
  std::shared_ptr<const Ancestry> Ancestors;  // this directory first; none unless following

  friend bool operator==(const WorkItem&, const WorkItem&) = default;
};

}  // namespace tamsek
