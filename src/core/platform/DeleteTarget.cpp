#include "platform/DeleteTarget.h"

#include <algorithm>

#include "util/Paths.h"

namespace tamsek {

namespace {

std::vector<DeleteTarget::Directory> ChainTo(const DirectoryNode& node) {
  std::vector<DeleteTarget::Directory> chain;
  for (const DirectoryNode* at = &node; at != nullptr; at = at->Parent()) {
    chain.push_back({std::string(at->Name()), at->ScannedIdentity()});
  }
  std::reverse(chain.begin(), chain.end());
  return chain;
}

}  // namespace

DeleteTarget DeleteTarget::ForDirectory(const DirectoryNode& node) {
  DeleteTarget target(node.FullPath());
  target.Scanned = ChainTo(node);
  return target;
}

DeleteTarget DeleteTarget::ForFile(const DirectoryNode& parent, std::string_view name,
                                   int64_t size_bytes) {
  DeleteTarget target(JoinPath(parent.FullPath(), name));
  target.Scanned = ChainTo(parent);
  target.FileName = std::string(name);
  target.FileSizeBytes = size_bytes;
  return target;
}

}  // namespace tamsek
