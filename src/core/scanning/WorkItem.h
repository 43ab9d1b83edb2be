#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "model/DirectoryNode.h"
#include "scanning/IFileSystem.h"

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

// One directory waiting to be listed. Its path is not stored: a node's full path is the path it
// was listed under, so the queue holds no strings.
struct WorkItem {
  DirectoryNode* Node = nullptr;
  std::optional<int64_t> VolumeId;
  // Its parent's identity first, then theirs; none unless following links. A directory adds
  // its own once it is open, where its parent's listing may not have known it.
  std::shared_ptr<const Ancestry> Ancestors;
  // What the parent's listing saw of this directory; none for the scan root, listed as given.
  std::optional<ExpectedDirectory> Listed = std::nullopt;
  // The node's tree, handed down from its parent's item; none for the scan root.
  DirectoryNode::Tree* Tree = nullptr;

  std::string AbsolutePath() const { return Node->FullPath(); }

  friend bool operator==(const WorkItem&, const WorkItem&) = default;
};

}  // namespace tamsek
