#include "scanning/ScanWorker.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "util/Paths.h"

namespace tamsek {
namespace {

// The phases of listing one directory. They are kept to this file so that the compiler folds
// each into its single caller: the scan pays no call for the split.

// Built only where it is needed: a path costs the node's depth, and a deep plan lists every
// directory without one.
class LazyPath {
 public:
  explicit LazyPath(const WorkItem& item) : item_(item) {}

  const std::string& Get() {
    if (!path_) path_ = item_.AbsolutePath();
    return *path_;
  }

 private:
  const WorkItem& item_;
  std::optional<std::string> path_;
};

// None when the directory could not be listed; the failure is recorded as an issue.
std::optional<DirectoryListing> List(const IFileSystem& file_system, ScanIssues& issues,
                                     const WorkItem& item, LazyPath& path) {
  try {
    return item.Listed ? file_system.ListSubdirectoryNode(*item.Node, *item.Listed)
                       : file_system.List(path.Get());
  } catch (const FileSystemError& error) {
    const bool denied = error.ErrorKind() == FileSystemError::Kind::AccessDenied;
    issues.RecordInaccessible(path.Get(), denied);
    item.Node->RecordIssue(path.Get(), denied);
    return std::nullopt;
  }
}

// The identities of the listed directory and its ancestors, for its subdirectories; none unless
// links are followed.
std::shared_ptr<const Ancestry> AncestryOf(const ScanOptions& options, const WorkItem& item) {
  if (!options.FollowSymlinks) return nullptr;
  const std::optional<DirectoryNode::Identity> own = item.Node->ScannedIdentity();
  return own ? std::make_shared<const Ancestry>(Ancestry{*own, item.Ancestors}) : item.Ancestors;
}

// The files of one listing that the node keeps: the first entry of a repeated name stays (only
// sources that may repeat names are checked); a repeat is still counted.
struct KeptFiles {
  // One flag per file, set on a repeat; empty where names are unique. Bytes rather than
  // vector<bool>: cheaper to test.
  std::vector<char> repeated;
  size_t count = 0;
  size_t name_bytes = 0;

  bool Keeps(size_t i) const { return repeated.empty() || !repeated[i]; }
};

KeptFiles SelectKeptFiles(const DirectoryListing& listing) {
  const std::vector<ListedFile>& files = listing.Files();
  KeptFiles kept{std::vector<char>(listing.NamesUnique() ? 0 : files.size(), 0), files.size(), 0};
  if (!kept.repeated.empty()) {
    std::unordered_set<std::string_view> seen;
    seen.reserve(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
      kept.repeated[i] = seen.insert(files[i].Name).second ? 0 : 1;
      if (kept.repeated[i]) --kept.count;
    }
  }
  for (size_t i = 0; i < files.size(); ++i) {
    if (kept.Keeps(i)) kept.name_bytes += files[i].Name.size();
  }
  return kept;
}

// Stores the node's files and adds their totals up its ancestry; a file met again through
// another hard link is stored but not counted.
void StoreFiles(HardlinkTracker& hardlinks, const WorkItem& item, DirectoryNode::Tree& tree,
                const DirectoryListing& listing) {
  DirectoryNode& node = *item.Node;
  const std::optional<int64_t> volume = item.VolumeId;
  const std::vector<ListedFile>& files = listing.Files();
  const KeptFiles kept = SelectKeptFiles(listing);
  FileBlockWriter block = node.NewFileWriter(tree, kept.count, kept.name_bytes);
  int64_t bytes = 0;
  int64_t items = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    const ListedFile& file = files[i];
    bool counted = false;
    const bool linked_again =
        file.FileId && volume && !hardlinks.TryRegister(*volume, *file.FileId);
    if (!linked_again && file.SizeBytes > 0) {
      bytes += file.SizeBytes;
      ++items;
      counted = true;
    }
    if (kept.Keeps(i)) block.Add(file.Name, file.SizeBytes, file.LastModified, counted);
  }
  node.AddFiles(std::move(block));
  if (bytes != 0 || items != 0) node.Accumulate(bytes, items);
}

// Links not followed, other filesystems not crossed into, links back into their ancestry.
bool Skips(const ScanOptions& options, const WorkItem& item, const Ancestry* ancestors,
           const ListedDirectory& dir, LazyPath& path) {
  if (dir.IsSymlink && !options.FollowSymlinks) return true;
  if (dir.VolumeId && item.VolumeId && *dir.VolumeId != *item.VolumeId &&
      (!options.CrossFilesystemBoundaries || options.IsExcluded(JoinPath(path.Get(), dir.Name)))) {
    return true;
  }
  // A followed link back into its own ancestry would repeat that subtree until paths grew too
  // long, inflating every total on the way.
  return dir.IsSymlink && dir.Identity && ancestors != nullptr &&
         ancestors->Contains(*dir.Identity);
}

// Makes a child node for each subdirectory scanned and returns the work of listing them.
std::vector<WorkItem> AddSubdirectories(const ScanOptions& options, const WorkItem& item,
                                        DirectoryNode::Tree& tree, const DirectoryListing& listing,
                                        LazyPath& path) {
  DirectoryNode& node = *item.Node;
  std::vector<DirectoryNode*> children;
  std::unordered_map<std::string_view, DirectoryNode*> made_here;  // only for repeating sources
  std::vector<WorkItem> work;
  children.reserve(listing.Directories().size());
  work.reserve(listing.Directories().size());
  const std::shared_ptr<const Ancestry> ancestors =
      listing.Directories().empty() ? nullptr : AncestryOf(options, item);
  for (const ListedDirectory& dir : listing.Directories()) {
    if (Skips(options, item, ancestors.get(), dir, path)) continue;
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
    work.push_back({child, dir.VolumeId ? dir.VolumeId : item.VolumeId, ancestors,
                    ExpectedDirectory{dir.IsSymlink, dir.Identity, listing.Open()}, &tree});
  }
  node.AddSubdirectories(tree, children);
  return work;
}

}  // namespace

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
    // Another worker may take the items between the wait and this read; an empty read just goes
    // back to waiting.
    while (std::optional<WorkItem> item = work_.Channel().TryRead()) {
      // The item just taken is dropped: neither processed nor finished.
      if (token.stop_requested()) return Ending::Cancelled;
      busy_.fetch_add(1, std::memory_order_acq_rel);
      try {
        Process(*item);
      } catch (...) {
        busy_.fetch_sub(1, std::memory_order_acq_rel);
        // A failed item must be finished too, or it would stay pending while the other workers
        // wait for the channel to close.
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
  node.SetState(ScanState::Scanning);
  LazyPath path(item);
  const std::optional<DirectoryListing> listing = List(file_system_, issues_, item, path);
  if (!listing) {
    node.SetState(ScanState::Error);
    return;
  }
  // What was opened, where the parent's listing could only tell what its entry said.
  if (listing->OwnIdentity()) node.SetScannedIdentity(*listing->OwnIdentity());
  StoreFiles(hardlinks_, item, tree, *listing);
  std::vector<WorkItem> work = AddSubdirectories(options_, item, tree, *listing, path);
  work_.EnqueueAll(work);
  node.SetState(ScanState::Complete);
}

}  // namespace tamsek
