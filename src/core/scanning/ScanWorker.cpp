#include "scanning/ScanWorker.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "util/Paths.h"

namespace tamsek {

ScanWorker::Ending ScanWorker::Run(std::stop_token token) {
  while (true) {
    switch (work_.Channel().WaitToRead(token)) {
      case WorkChannel::WaitResult::Cancelled:
        return Ending::Cancelled;
      case WorkChannel::WaitResult::Closed:
        return Ending::Normal;
      case WorkChannel::WaitResult::ItemsAvailable:
        break;
    }
    while (std::optional<WorkItem> item = work_.Channel().TryRead()) {
      // The item just taken is dropped: neither processed nor finished.
      if (token.stop_requested()) return Ending::Cancelled;
      busy_.fetch_add(1, std::memory_order_acq_rel);
      try {
        Process(*item);
      } catch (...) {
        busy_.fetch_sub(1, std::memory_order_acq_rel);
        work_.Finish();
        throw;
      }
      busy_.fetch_sub(1, std::memory_order_acq_rel);
      work_.Finish();
    }
  }
}

void ScanWorker::Process(const WorkItem& item) {
  DirectoryNode& node = *item.Node;
  DirectoryNode::Tree& tree = item.Tree != nullptr ? *item.Tree : node.OwningTree();
  const std::optional<int64_t> volume = item.VolumeId;
  node.SetState(ScanState::Scanning);

  // Built only where it is needed: a path costs the node's depth, and a deep plan lists every
  // directory without one.
  std::optional<std::string> full_path;
  const auto path = [&]() -> const std::string& {
    if (!full_path) full_path = item.AbsolutePath();
    return *full_path;
  };
  DirectoryListing listing;
  try {
    listing = item.Listed ? file_system_.ListSubdirectoryNode(node, *item.Listed)
                          : file_system_.List(path());
  } catch (const FileSystemError& error) {
    const bool denied = error.ErrorKind() == FileSystemError::Kind::AccessDenied;
    issues_.RecordInaccessible(path(), denied);
    node.RecordIssue(path(), denied);
    node.SetState(ScanState::Error);
    return;
  }

  // The first entry of a repeated name stays (only sources that may repeat names are checked);
  // the repeat is still counted below.
  const std::vector<ListedFile>& files = listing.Files();
  // Bytes rather than vector<bool>: cheaper to test.
  std::vector<char> repeated(listing.NamesUnique() ? 0 : files.size(), 0);
  size_t kept = files.size();
  size_t name_bytes = 0;
  if (!repeated.empty()) {
    std::unordered_set<std::string_view> seen;
    seen.reserve(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
      repeated[i] = seen.insert(files[i].Name).second ? 0 : 1;
      if (repeated[i]) --kept;
    }
  }
  for (size_t i = 0; i < files.size(); ++i) {
    if (repeated.empty() || !repeated[i]) name_bytes += files[i].Name.size();
  }
  FileBlockWriter block = node.NewFileWriter(tree, kept, name_bytes);
  int64_t bytes = 0;
  int64_t items = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    const ListedFile& file = files[i];
    bool counted = false;
    const bool linked_again =
        file.FileId && volume && !hardlinks_.TryRegister(*volume, *file.FileId);
    if (!linked_again && file.SizeBytes > 0) {
      bytes += file.SizeBytes;
      ++items;
      counted = true;
    }
    if (repeated.empty() || !repeated[i]) {
      block.Add(file.Name, file.SizeBytes, file.LastModified, counted);
    }
  }
  node.AddFiles(std::move(block));
  if (bytes != 0 || items != 0) node.Accumulate(bytes, items);

  std::vector<DirectoryNode*> children;
  std::unordered_map<std::string_view, DirectoryNode*> made_here;  // only for repeating sources
  std::vector<WorkItem> work;
  children.reserve(listing.Directories().size());
  work.reserve(listing.Directories().size());
  for (const ListedDirectory& dir : listing.Directories()) {
    if (dir.IsSymlink && !options_.FollowSymlinks) continue;
    if (dir.VolumeId && volume && *dir.VolumeId != *volume) {
      if (!options_.CrossFilesystemBoundaries || options_.IsExcluded(JoinPath(path(), dir.Name))) {
        continue;
      }
    }
    // A followed link back into its own ancestry would repeat that subtree until paths grew too
    // long, inflating every total on the way.
    if (dir.IsSymlink && dir.Identity && item.Ancestors &&
        item.Ancestors->Contains(*dir.Identity)) {
      continue;
    }
    DirectoryNode* child = node.FindSubdirectory(dir.Name);
    if (child == nullptr && !listing.NamesUnique()) {
      auto it = made_here.find(dir.Name);
      if (it != made_here.end()) child = it->second;
    }
    if (child == nullptr) {
      child = node.CreateChild(tree, dir.Name);
      if (dir.Identity) child->SetScannedIdentity(*dir.Identity);
      children.push_back(child);
      if (!listing.NamesUnique()) made_here.emplace(child->Name(), child);
    }
    std::shared_ptr<const Ancestry> ancestors;
    if (options_.FollowSymlinks && dir.Identity) {
      ancestors = std::make_shared<const Ancestry>(Ancestry{*dir.Identity, item.Ancestors});
    }
    work.push_back({child, dir.VolumeId ? dir.VolumeId : volume, std::move(ancestors),
                    ExpectedDirectory{dir.IsSymlink, dir.Identity, listing.Open()}, &tree});
  }
  node.AddSubdirectories(tree, children);
  work_.EnqueueAll(work);
  node.SetState(ScanState::Complete);
}

}  // namespace tamsek
