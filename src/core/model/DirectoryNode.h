#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/FileEntry.h"
#include "model/ScanIssues.h"
#include "model/ScanState.h"

namespace tamsek {

class NodeStore;
class FileBlockBuilder;
class FileBlockWriter;
struct FileBlock;
struct ChildBlock;

// The snapshot of a directory's files: a view over one block of packed entries and their names,
// valid as long as the tree it came from. Files added later do not show in it; a file removed
// later drops out of it (removal marks the entry in place rather than copying the block).
class FileList {
 public:
  class Iterator;

  FileList() = default;
  explicit FileList(const FileBlock* block) : block_(block) {}

  size_t size() const;
  bool empty() const { return size() == 0; }
  // The index-th file still present: direct until a file was removed, then counted from the
  // start, so walks should use the iterator. Throws std::out_of_range past the end.
  FileEntryView operator[](size_t index) const;
  Iterator begin() const;
  Iterator end() const;

 private:
  friend class Iterator;
  size_t SlotCount() const;
  // The first slot at or after `slot` that holds a file still present, or SlotCount().
  size_t NextPresent(size_t slot) const;
  FileEntryView At(size_t slot) const;

  const FileBlock* block_ = nullptr;
};

class FileList::Iterator {
 public:
  using value_type = FileEntryView;
  using difference_type = std::ptrdiff_t;

  Iterator() = default;
  Iterator(const FileList* list, size_t slot) : list_(list), slot_(slot) {}
  FileEntryView operator*() const { return list_->At(slot_); }
  Iterator& operator++() {
    slot_ = list_->NextPresent(slot_ + 1);
    return *this;
  }
  Iterator operator++(int) {
    Iterator copy = *this;
    ++*this;
    return copy;
  }
  friend bool operator==(const Iterator& a, const Iterator& b) { return a.slot_ == b.slot_; }

 private:
  const FileList* list_ = nullptr;
  size_t slot_ = 0;
};

// One directory of a scanned tree.
//
// Memory layout (x86-64): a node is 96 bytes, carved with its siblings from its tree's arena
// (no per-node heap block): name_ (32, std::string: names up to 15 bytes are stored inline),
// link_ (8: the parent, or for the root its NodeStore), files_ and children_ (8 each: pointers
// to immutable blocks), extras_ (8: subscribers and issues, made on first use, rare), the two
// totals (16), state_ (4), gate_ (4: the removed mark and the number of additions passing
// through the node) and next_in_store_ (8: the store's list of its nodes,
// walked once to free them).
// A directory's files are one block from the arena: per file 20 bytes (size 8, last-modified
// time 8, name offset 4 with the counted and removed flags in its top bits, as parallel arrays)
// followed by all names back to back; a name's end is the next name's offset. Children are one
// array of node pointers. The listing worker publishes each block once, when its listing is
// done. Removing a file marks its entry (so deleting files one by one from a huge directory
// costs nothing); removing a directory publishes a copy of the child array. Replaced blocks stay
// in the arena until the tree is freed, so readers take snapshots with one atomic load and no
// reference count, and a snapshot stays valid as long as the tree.
// Ownership: the tree's NodeStore owns every node and block and frees them at once. Handles
// (std::shared_ptr) share ownership of the whole tree; raw pointers taken from a node are valid
// while any handle of its tree is held.
// Writers: the worker that lists the node writes its state, issues, files and children; totals
// change by atomic additions from any thread; removals come from any thread.
class DirectoryNode {
 public:
  using UpdatedHandler = std::function<void(DirectoryNode&)>;
  using SubscriptionId = uint64_t;

  // The on-disk identity of a directory, for the symbolic-link cycle guard.
  struct Identity {
    int64_t volume = 0;
    uint64_t id = 0;
    friend bool operator==(const Identity&, const Identity&) = default;
  };

  // A new tree whose root is named `name` (for a scan: the root path as given).
  static std::shared_ptr<DirectoryNode> CreateRoot(std::string name);

  DirectoryNode(const DirectoryNode&) = delete;
  DirectoryNode& operator=(const DirectoryNode&) = delete;

  // A new node of this tree with this node as its parent. It is not entered into the
  // subdirectory map; AddSubdirectory or AddSubdirectories does that.
  DirectoryNode* CreateChild(std::string name);

  // Enters `child` (a node made by CreateChild of this node) unless a node of that name is in
  // the map; returns the node the map holds under the name afterwards.
  DirectoryNode* AddSubdirectory(DirectoryNode* child);
  // Enters all of `children` in one publication; names already present keep their node.
  void AddSubdirectories(std::span<DirectoryNode* const> children);
  // Appends the built or written files in one publication. The caller keeps names unique.
  void AddFiles(FileBlockBuilder&& files);
  void AddFiles(FileBlockWriter&& files);

  // A handle that keeps the whole tree alive.
  std::shared_ptr<DirectoryNode> Handle();
  std::shared_ptr<const DirectoryNode> Handle() const;

  const std::string& Name() const { return name_; }
  DirectoryNode* Parent() const {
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
  SubscriptionId SubscribeUpdated(UpdatedHandler handler);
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
  friend class NodeStore;
  friend class FileBlockWriter;
  struct Extras;
  static constexpr uintptr_t kRootTag = 1;
  static constexpr uint32_t kDetached = 0x8000'0000u;

  DirectoryNode(std::string name, uintptr_t link);
  ~DirectoryNode();

  NodeStore& Store() const;
  Extras& EnsureExtras();
  void RaiseUpdated();
  // Adds to this node unless it was removed; false when it was.
  bool AddToTotals(int64_t bytes, int64_t items);

  std::string name_;
  const uintptr_t link_;
  std::atomic<const FileBlock*> files_{nullptr};
  std::atomic<const ChildBlock*> children_{nullptr};
  std::atomic<Extras*> extras_{nullptr};
  std::atomic<int64_t> total_bytes_{0};
  std::atomic<int64_t> total_items_{0};
  std::atomic<ScanState> state_{ScanState::Pending};
  // The top bit marks a removed node; the rest counts additions between their check of that
  // mark and their change of the totals, so a removal can wait for them and then read totals
  // that no longer change.
  std::atomic<uint32_t> gate_{0};
  DirectoryNode* next_in_store_ = nullptr;
};

// Writes one directory's files straight into its tree's storage, for a listing whose file count
// and name bytes are known beforehand: exactly that many must be added before AddFiles.
class FileBlockWriter {
 public:
  FileBlockWriter(DirectoryNode& node, size_t files, size_t name_bytes);
  void Add(std::string_view name, int64_t size_bytes, Timestamp last_modified, bool counted);

 private:
  friend class DirectoryNode;
  FileBlock* block_;
  size_t added_ = 0;
  size_t name_bytes_ = 0;
};

// Collects files of unknown number for a directory (convenient; the scan uses FileBlockWriter).
class FileBlockBuilder {
 public:
  FileBlockBuilder() = default;
  void Reserve(size_t files, size_t name_bytes);
  void Add(std::string_view name, int64_t size_bytes, Timestamp last_modified, bool counted);
  size_t size() const { return entries_.size(); }

 private:
  friend class DirectoryNode;
  struct Pending {
    size_t name_offset;
    uint32_t name_length;
    int64_t size_bytes;
    Timestamp last_modified;
    bool counted;
  };
  std::vector<Pending> entries_;
  std::string names_;
};

}  // namespace tamsek
