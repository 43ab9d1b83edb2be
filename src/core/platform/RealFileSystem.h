#pragma once

#include <optional>
#include <string>

#include "scanning/IFileSystem.h"

namespace tamsek {

// The IFileSystem of the operating system's directories, hidden and system entries included.
// Holds no state of its own; any number of threads may list through one instance at once. On
// Linux, making one raises the process's soft limit of open descriptors: listings keep
// directories open for opening their subdirectories relative to them.
class RealFileSystem final : public IFileSystem {
 public:
  RealFileSystem();
  DirectoryListing List(const std::string& path) const override;
  DirectoryListing ListSubdirectory(const std::string& path,
                                    const ExpectedDirectory& expected) const override;
  std::optional<DirectoryNode::Identity> IdentifyDirectory(const std::string& path) const override;
};

}  // namespace tamsek
