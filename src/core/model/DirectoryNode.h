#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/FileBlock.h"
#include "model/FileEntry.h"
#include "model/ScanIssues.h"
#include "model/ScanState.h"

namespace tamsek {

struct ChildBlock;

// One directory of a scanned tree.
//
// Memory layout (x86-64): a node is 80 bytes and its name, in one block carved with its siblings
// from its tree's arena (no per-node heap block): link_ (8: the parent, or for the root its
// Tree), files_ and children_ (8 each: pointers to immutable blocks), extras_ (8: subscribers
// and issues, made on first use, rare; the tree frees them), the two totals (16), identity (16:
// what the directory was on disk, which a delete checks), state_ (4), gate_ (4: the removed mark
// and the number of additions passing through the node), name_size_ (4), then the name's bytes
// and a NUL from name_head_ on, running past the node's end into its block. A node holds nothing to
// free, so the tree frees its nodes with the arena and runs no destructor. A directory's files are
// one FileBlock from the arena (20 bytes per file plus its name). Children are one array of node
// pointers. The listing worker publishes each block once, when its listing is done. Removing a file
// marks its entry (so deleting files one by one from a huge directory costs nothing); removing a
// directory publishes a copy of the child array. Replaced blocks stay in the arena until the tree
// is freed, so readers take snapshots with one atomic load and no reference count, and a snapshot
// stays valid as long as the tree. Ownership: the tree owns every node and, through its NodeStore,
// every block, and frees them at once. Handles (std::shared_ptr) share ownership of the whole tree;
// raw pointers taken from a node are valid while any handle of its tree is held. Writers: the
// worker that lists the node writes its state, issues, files and children; totals change by atomic
// additions from any thread; removals come from any thread.
class DirectoryNode {
 public:
  using UpdatedHandler = std::function<void(DirectoryNode&)>;
  using SubscriptionId = uint64_t;

  // The on-disk identity of a directory (device and inode on Linux), for the symbolic-link cycle
  // guard and for a delete to tell that a path still leads to the directory the scan listed.
  struct Identity {
    int64_t volume = 0;
    uint64_t id = 0;
    friend bool operator==(const Identity&, const Identity&) = default;
  };

  // A new tree whose root is named `name` (for a scan: the root path as given).
  static std::shared_ptr<DirectoryNode> CreateRoot(std::string_view name);

  DirectoryNode(const DirectoryNode&) = delete;
  DirectoryNode& operator=(const DirectoryNode&) = delete;

  // The tree that owns every node and block (opaque outside the node's own code).
  struct Tree;
  // This node's tree, found through every ancestor: a writer that adds to many nodes of one
  // tree finds it once and hands it to the overloads below, which spares each addition a walk
  // that costs the node's depth.
  Tree& OwningTree() const;

  // A new node of this tree with this node as its parent. It is not entered into the
  // subdirectory map; AddSubdirectory or AddSubdirectories does that.
  DirectoryNode* CreateChild(std::string_view name);
  DirectoryNode* CreateChild(Tree& tree, std::string_view name);

  // Enters `child` (a node made by CreateChild of this node) unless a node of that name is in
  // the map; returns the node the map holds under the name afterwards.
  DirectoryNode* AddSubdirectory(DirectoryNode* child);
  // Enters all of `children` in one publication; names already present keep their node.
  void AddSubdirectories(std::span<DirectoryNode* const> children);
  void AddSubdirectories(Tree& tree, std::span<DirectoryNode* const> children);
  // Appends the built or written files in one publication. The caller keeps names unique.
  void AddFiles(FileBlockBuilder&& files);
  void AddFiles(FileBlockWriter&& files);
  // A writer for `files` files of `name_bytes` name bytes in this node's tree, for AddFiles.
  FileBlockWriter NewFileWriter(size_t files, size_t name_bytes) const;
  FileBlockWriter NewFileWriter(Tree& tree, size_t files, size_t name_bytes) const;

  // A handle that keeps the whole tree alive.
  std::shared_ptr<DirectoryNode> Handle();
  std::shared_ptr<const DirectoryNode> Handle() const;

  std::string_view Name() const { return {name_head_, name_size_}; }
  // The name followed by a NUL, for system calls.
  const char* NameCStr() const { return name_head_; }
  // What the scan saw this directory as; none when it could not tell. Set by the scan before
  // the node is published, as its parent's listing saw it, and again by the worker that opens it
  // for listing, as it was opened. Safe to read from any thread.
  std::optional<Identity> ScannedIdentity() const {
    const uint64_t id = identity_id_.load(std::memory_order_acquire);
    if (id == 0) return std::nullopt;
    return Identity{identity_volume_.load(std::memory_order_relaxed), id};
  }
  void SetScannedIdentity(Identity identity) {
    identity_volume_.store(identity.volume, std::memory_order_relaxed);
    identity_id_.store(identity.id, std::memory_order_release);
  }
  DirectoryNode* Parent() const {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): link_ is the parent or the tagged tree.
    return (link_ & kRootTag) != 0 ? nullptr : reinterpret_cast<DirectoryNode*>(link_);
  }
  // The root's name, or the names from the root down joined with the platform's path join.
  std::string FullPath() const;

  // Snapshots in the map's own order (the order the listing added them); not sorted.
  std::span<DirectoryNode* const> Subdirectories() const;
  FileList Files() const;
  DirectoryNode* FindSubdirectory(std::string_view name) const;
  std::optional<FileEntryView> FindFile(std::string_view name) const;

  ScanState State() const { return state_.load(std::memory_order_relaxed); }
  void SetState(ScanState state) { state_.store(state, std::memory_order_relaxed); }

  // None until the first RecordIssue. Only the worker listing this node records issues.
  const ScanIssues* Issues() const;
  void RecordIssue(std::string path, bool permission_denied);

  int64_t TotalBytes() const { return total_bytes_.load(std::memory_order_relaxed); }
  int64_t TotalItems() const { return total_items_.load(std::memory_order_relaxed); }

  // Safe from any thread. Handlers run synchronously on the thread that changed the totals.
  SubscriptionId SubscribeUpdated(const UpdatedHandler& handler);
  void UnsubscribeUpdated(SubscriptionId id);

  // Adds to this node and each ancestor up to the root, raising each node's Updated right after
  // its totals changed, deepest first. A removed node and everything above it are left alone.
  void Accumulate(int64_t bytes, int64_t items);

  // Takes off what the scan counted for the file (its size and one item, or nothing when it was
  // not counted). False when there is no file of that name.
  bool RemoveFile(std::string_view name);
  // Removes exactly this child node and takes its totals off this node and its ancestors. The
  // child keeps its parent link, subtree and totals; totals added below it later stop below it.
  bool RemoveSubdirectory(DirectoryNode* child);
  bool IsDetached() const { return (gate_.load(std::memory_order_seq_cst) & kDetached) != 0; }

 private:
  struct Extras;
  static constexpr uintptr_t kRootTag = 1;
  static constexpr uint32_t kDetached = 0x8000'0000u;

  DirectoryNode(std::string_view name, uintptr_t link);
  ~DirectoryNode() = default;
  // The bytes of a node named `name`, its name included.
  static size_t BlockBytes(std::string_view name);
  // True when `nodes` are few and their names all differ; false also when there are many.
  static bool FewDistinctNames(std::span<DirectoryNode* const> nodes);

  NodeStore& Store() const;
  Extras& EnsureExtras();
  void RaiseUpdated();
  // Adds to this node unless it was removed; false when it was.
  bool AddToTotals(int64_t bytes, int64_t items);

  const uintptr_t link_;
  std::atomic<const FileBlock*> files_{nullptr};
  std::atomic<const ChildBlock*> children_{nullptr};
  std::atomic<Extras*> extras_{nullptr};
  std::atomic<int64_t> total_bytes_{0};
  std::atomic<int64_t> total_items_{0};
  // What ScannedIdentity answers; id 0: none recorded. The id is stored last, so a reader that
  // sees it sees the volume too.
  std::atomic<int64_t> identity_volume_{0};
  std::atomic<uint64_t> identity_id_{0};
  std::atomic<ScanState> state_{ScanState::Pending};
  // The top bit marks a removed node; the rest counts additions between their check of that
  // mark and their change of the totals, so a removal can wait for them and then read totals
  // that no longer change.
  std::atomic<uint32_t> gate_{0};
  const uint32_t name_size_;
  char name_head_[4];  // the name's first bytes; the rest follow the node in its block
};

}  // namespace tamsek
