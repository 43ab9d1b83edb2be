#pragma once

#include <memory>
#include <optional>
#include <string>

#include "scanning/IFileSystem.h"

namespace tamsek {

// The IFileSystem of the operating system's directories, hidden and system entries included.
// Any number of threads may list through one instance at once. On Linux, making one raises the
// process's soft limit of open descriptors: listings keep directories open for opening their
// subdirectories relative to them. Its first listing reads the mount table, which every later
// listing relies on: one instance serves one scan.
class RealFileSystem final : public IFileSystem {
 public:
  RealFileSystem();
  DirectoryListing List(const std::string& path) const override;
  DirectoryListing ListSubdirectory(const std::string& path,
                                    const ExpectedDirectory& expected) const override;
  // On Linux, spells the node's path only where it is needed: to open the directory by it (its
  // parent was not kept open) or for a message.
  DirectoryListing ListSubdirectoryNode(const DirectoryNode& node,
                                        const ExpectedDirectory& expected) const override;
  std::optional<DirectoryNode::Identity> IdentifyDirectory(const std::string& path) const override;

 private:
  // What the first listing learns and every listing reads; none where the system needs nothing.
  struct ScanWide;
  std::shared_ptr<ScanWide> scan_wide_;
};

}  // namespace tamsek
