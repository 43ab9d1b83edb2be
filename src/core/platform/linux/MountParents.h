#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/DirectoryNode.h"

namespace tamsek {

// The directories that have a mount point right inside them, by identity, as the mount table
// showed them when it was read. A listing of any other directory knows that none of its
// subdirectories is a mount point without asking each one for its status.
class MountParents {
 public:
  using Identify =
      std::function<std::optional<DirectoryNode::Identity>(const std::string& directory)>;

  // Nothing known: every directory may hold a mount point.
  MountParents() = default;
  // From this process's mount table, each mount point's parent identified as it is now.
  static MountParents Read();
  // From `table` (the text of /proc/self/mounts), each parent identified through `identify`; a
  // parent that cannot be identified cannot be listed either.
  static MountParents FromTable(std::string_view table, const Identify& identify);

  // False when the table could not be read.
  bool Known() const { return known_; }
  // Whether `directory` may hold a mount point: true unless the table was read and names none
  // inside it.
  bool MayHoldMountPoint(const DirectoryNode::Identity& directory) const;

 private:
  bool known_ = false;
  std::vector<DirectoryNode::Identity> sorted_;
};

}  // namespace tamsek
