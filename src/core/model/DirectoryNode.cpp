#include "model/DirectoryNode.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <new>
#include <stdexcept>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/NodeStore.h"
#include "util/Paths.h"

namespace tamsek {

// A header followed directly by `count` node pointers in the same allocation. Once published it is
// not modified; adding or removing a child builds another block.
struct ChildBlock {
  size_t count;

  DirectoryNode** Children() { return reinterpret_cast<DirectoryNode**>(this + 1); }
  DirectoryNode* const* Children() const {
    return reinterpret_cast<DirectoryNode* const*>(this + 1);
  }
  static ChildBlock* Create(NodeStore& store, size_t count) {
    auto* block =
        // NOLINTNEXTLINE(bugprone-sizeof-expression): the child pointers follow the block.
        new (store.Allocate(sizeof(ChildBlock) + count * sizeof(DirectoryNode*))) ChildBlock;
    block->count = count;
    return block;
  }
};

// An immutable snapshot once published. Subscribing and unsubscribing swap in a changed copy, so
// RaiseUpdated can walk a list without a lock.
struct HandlerList {
  std::vector<std::pair<DirectoryNode::SubscriptionId, DirectoryNode::UpdatedHandler>> handlers;
  HandlerList* replaced = nullptr;  // kept until the node is freed: readers may still use it
};

// What few nodes need: subscribers and issues.
struct DirectoryNode::Extras {
  std::atomic<HandlerList*> handlers{nullptr};
  std::atomic<ScanIssues*> issues{nullptr};
  Extras* next_in_tree = nullptr;  // the tree's list of extras, walked once to free them

  ~Extras() {
    // The head is the newest list and `replaced` leads to each older one, so this walk frees the
    // whole history.
    for (HandlerList* h = handlers.load(std::memory_order_acquire); h != nullptr;) {
      HandlerList* next = h->replaced;
      delete h;
      h = next;
    }
    delete issues.load(std::memory_order_acquire);
  }
};

// Owns one tree: the arena that holds its nodes and their blocks, and the extras of its nodes,
// the only thing in a node that needs freeing. Handles to any node share it.
struct DirectoryNode::Tree : std::enable_shared_from_this<DirectoryNode::Tree> {
  NodeStore store;
  std::atomic<Extras*> extras{nullptr};

  ~Tree() {
    Extras* next = extras.load(std::memory_order_acquire);
    while (next != nullptr) delete std::exchange(next, next->next_in_tree);
  }

  DirectoryNode* CreateNode(std::string_view name, DirectoryNode* parent) {
    const uintptr_t link = parent != nullptr ? reinterpret_cast<uintptr_t>(parent)
                                             : reinterpret_cast<uintptr_t>(this) | kRootTag;
    return new (store.Allocate(BlockBytes(name))) DirectoryNode(name, link);
  }

  void Keep(Extras* made) {
    made->next_in_tree = extras.load(std::memory_order_relaxed);
    while (!extras.compare_exchange_weak(made->next_in_tree, made, std::memory_order_release,
                                         std::memory_order_relaxed)) {
    }
  }
};

namespace {

// Shared by all nodes, so an id taken from one node matches no handler on another.
std::atomic<DirectoryNode::SubscriptionId> next_subscription_id{1};

}  // namespace

// --- DirectoryNode -------------------------------------------------------------------------

// The layout described at the class: every byte more is paid once per directory.
static_assert(sizeof(void*) != 8 || sizeof(DirectoryNode) == 80);

size_t DirectoryNode::BlockBytes(std::string_view name) {
  if (name.size() > std::numeric_limits<uint32_t>::max()) {
    throw std::length_error("DirectoryNode: name too long");
  }
  return std::max(sizeof(DirectoryNode), offsetof(DirectoryNode, name_head_) + name.size() + 1);
}

// Runs in a block of BlockBytes(name) bytes.
DirectoryNode::DirectoryNode(std::string_view name, uintptr_t link)
    : link_(link), name_size_(static_cast<uint32_t>(name.size())) {
  char* const bytes = name_head_;
  *std::copy(name.begin(), name.end(), bytes) = '\0';
}

std::shared_ptr<DirectoryNode> DirectoryNode::CreateRoot(std::string_view name) {
  auto tree = std::make_shared<Tree>();
  DirectoryNode* root = tree->CreateNode(name, nullptr);
  return std::shared_ptr<DirectoryNode>(std::move(tree), root);
}

// NOLINTBEGIN(performance-no-int-to-ptr): link_ is a tagged pointer.
DirectoryNode::Tree& DirectoryNode::OwningTree() const {
  const DirectoryNode* node = this;
  while ((node->link_ & kRootTag) == 0) node = reinterpret_cast<const DirectoryNode*>(node->link_);
  return *reinterpret_cast<Tree*>(node->link_ & ~kRootTag);
}
// NOLINTEND(performance-no-int-to-ptr)

NodeStore& DirectoryNode::Store() const { return OwningTree().store; }

DirectoryNode* DirectoryNode::CreateChild(std::string_view name) {
  return CreateChild(OwningTree(), name);
}

DirectoryNode* DirectoryNode::CreateChild(Tree& tree, std::string_view name) {
  return tree.CreateNode(name, this);
}

// Needs some handle of the tree to be held already, because shared_from_this can only join
// existing ownership.
std::shared_ptr<DirectoryNode> DirectoryNode::Handle() {
  return std::shared_ptr<DirectoryNode>(OwningTree().shared_from_this(), this);
}

std::shared_ptr<const DirectoryNode> DirectoryNode::Handle() const {
  return std::shared_ptr<const DirectoryNode>(OwningTree().shared_from_this(), this);
}

DirectoryNode::Extras& DirectoryNode::EnsureExtras() {
  Extras* extras = extras_.load(std::memory_order_acquire);
  if (extras != nullptr) return *extras;
  auto* made = new Extras();
  if (extras_.compare_exchange_strong(extras, made, std::memory_order_acq_rel,
                                      std::memory_order_acquire)) {
    OwningTree().Keep(made);
    return *made;
  }
  delete made;
  return *extras;
}

std::string DirectoryNode::FullPath() const {
  if (Parent() == nullptr) return std::string(Name());
  // The scan asks for the path of every directory it lists: the chain from the root down lives
  // on the stack unless the directory is very deep, and the path is allocated once.
  constexpr size_t kStackDepth = 64;
  const DirectoryNode* stack_chain[kStackDepth];
  std::vector<const DirectoryNode*> deep_chain;
  size_t depth = 0;
  size_t length = 0;
  for (const DirectoryNode* n = this; n != nullptr; n = n->Parent()) {
    ++depth;
    length += n->name_size_ + 1;
  }
  const DirectoryNode** chain = stack_chain;
  if (depth > kStackDepth) {
    deep_chain.resize(depth);
    chain = deep_chain.data();
  }
  size_t i = depth;
  for (const DirectoryNode* n = this; n != nullptr; n = n->Parent()) chain[--i] = n;
  std::string path;
  path.reserve(length);
  path = chain[0]->Name();
  for (i = 1; i < depth; ++i) {
    if (!path.empty() && !IsPathSeparator(path.back())) path.push_back(kPathSeparator);
    path.append(chain[i]->Name());
  }
  return path;
}

std::span<DirectoryNode* const> DirectoryNode::Subdirectories() const {
  const ChildBlock* block = children_.load(std::memory_order_acquire);
  if (block == nullptr) return {};
  return {block->Children(), block->count};
}

FileList DirectoryNode::Files() const { return FileList(files_.load(std::memory_order_acquire)); }

DirectoryNode* DirectoryNode::FindSubdirectory(std::string_view name) const {
  for (DirectoryNode* child : Subdirectories()) {
    if (child->Name() == name) return child;
  }
  return nullptr;
}

std::optional<FileEntryView> DirectoryNode::FindFile(std::string_view name) const {
  for (const FileEntryView& file : Files()) {
    if (file.Name == name) return file;
  }
  return std::nullopt;
}

DirectoryNode* DirectoryNode::AddSubdirectory(DirectoryNode* child) {
  AddSubdirectories({&child, 1});
  return FindSubdirectory(child->Name());
}

bool DirectoryNode::FewDistinctNames(std::span<DirectoryNode* const> nodes) {
  constexpr size_t kFew = 16;
  if (nodes.size() > kFew) return false;
  for (size_t i = 0; i < nodes.size(); ++i) {
    for (size_t j = i + 1; j < nodes.size(); ++j) {
      if (nodes[i]->Name() == nodes[j]->Name()) return false;
    }
  }
  return true;
}

void DirectoryNode::AddSubdirectories(std::span<DirectoryNode* const> children) {
  if (!children.empty()) AddSubdirectories(OwningTree(), children);
}

void DirectoryNode::AddSubdirectories(Tree& tree, std::span<DirectoryNode* const> children) {
  if (children.empty()) return;
  NodeStore& store = tree.store;
  const ChildBlock* current = children_.load(std::memory_order_acquire);
  while (true) {
    std::span<DirectoryNode* const> existing;
    if (current != nullptr) existing = {current->Children(), current->count};
    // Names already present (from an earlier publication or earlier in `children`) keep their
    // node. A listing is published once, so usually nothing is present yet and the names differ,
    // which a few comparisons show for the short lists most directories have.
    std::span<DirectoryNode* const> added = children;
    std::vector<DirectoryNode*> distinct;
    if (!existing.empty() || !FewDistinctNames(children)) {
      distinct.reserve(children.size());
      std::unordered_set<std::string_view> names;
      names.reserve(existing.size() + children.size());
      for (DirectoryNode* c : existing) names.insert(c->Name());
      for (DirectoryNode* c : children) {
        if (names.insert(c->Name()).second) distinct.push_back(c);
      }
      added = distinct;
    }
    if (added.empty()) return;
    ChildBlock* block = ChildBlock::Create(store, existing.size() + added.size());
    std::copy(existing.begin(), existing.end(), block->Children());
    std::copy(added.begin(), added.end(), block->Children() + existing.size());
    if (children_.compare_exchange_strong(current, block, std::memory_order_acq_rel,
                                          std::memory_order_acquire)) {
      return;
    }
  }
}

FileBlockWriter DirectoryNode::NewFileWriter(size_t files, size_t name_bytes) const {
  return NewFileWriter(OwningTree(), files, name_bytes);
}

FileBlockWriter DirectoryNode::NewFileWriter(Tree& tree, size_t files, size_t name_bytes) const {
  return FileBlockWriter(tree.store, files, name_bytes);
}

void DirectoryNode::AddFiles(FileBlockBuilder&& files) {
  // The builder knows its exact totals, which the writer requires before it can finish.
  FileBlockWriter writer = NewFileWriter(files.size(), files.NameBytes());
  files.WriteTo(writer);
  AddFiles(std::move(writer));
}

void DirectoryNode::AddFiles(FileBlockWriter&& files) {
  const FileBlock* written = std::move(files).Finish();
  // A writer made for zero files yields no block, so nothing is published.
  if (written == nullptr) return;
  const FileBlock* current = files_.load(std::memory_order_acquire);
  // Usually the first and only publication: the written block goes in as it is.
  if (current == nullptr &&
      files_.compare_exchange_strong(current, written, std::memory_order_acq_rel,
                                     std::memory_order_acquire)) {
    return;
  }
  // A second publication (never made by a scan) merges into a copy; a file removed from the
  // old block while it is copied may come back.
  NodeStore& store = Store();
  while (true) {
    // `current` is not null here: it was either loaded so or filled in by the failed strong
    // exchange above. A weak exchange could fail spuriously and leave it null. Each retry merges
    // `written` with the newest block, so files published meanwhile are kept.
    const FileBlock* merged = FileBlock::Concatenate(store, *current, *written);
    if (files_.compare_exchange_strong(current, merged, std::memory_order_acq_rel,
                                       std::memory_order_acquire)) {
      return;
    }
  }
}

const ScanIssues* DirectoryNode::Issues() const {
  const Extras* extras = extras_.load(std::memory_order_acquire);
  return extras == nullptr ? nullptr : extras->issues.load(std::memory_order_acquire);
}

void DirectoryNode::RecordIssue(std::string path, bool permission_denied) {
  Extras& extras = EnsureExtras();
  ScanIssues* issues = extras.issues.load(std::memory_order_acquire);
  if (issues == nullptr) {
    // Only the worker listing this node records issues, so no race creates two.
    issues = new ScanIssues();
    // The release store pairs with the acquire load in Issues(), so a reader that sees the pointer
    // also sees a constructed object.
    extras.issues.store(issues, std::memory_order_release);
  }
  issues->RecordInaccessible(std::move(path), permission_denied);
}

DirectoryNode::SubscriptionId DirectoryNode::SubscribeUpdated(const UpdatedHandler& handler) {
  const SubscriptionId id = next_subscription_id.fetch_add(1, std::memory_order_relaxed);
  Extras& extras = EnsureExtras();
  HandlerList* current = extras.handlers.load(std::memory_order_acquire);
  auto* list = new HandlerList();
  do {
    list->handlers.clear();
    if (current != nullptr) list->handlers = current->handlers;
    list->handlers.emplace_back(id, handler);
    list->replaced = current;
  } while (!extras.handlers.compare_exchange_weak(current, list, std::memory_order_acq_rel,
                                                  std::memory_order_acquire));
  return id;
}

// A RaiseUpdated already walking the previous list can still call the handler after this returns.
// An unknown id leaves the set of handlers as it was.
void DirectoryNode::UnsubscribeUpdated(SubscriptionId id) {
  Extras* extras = extras_.load(std::memory_order_acquire);
  if (extras == nullptr) return;
  HandlerList* current = extras->handlers.load(std::memory_order_acquire);
  auto* list = new HandlerList();
  do {
    list->handlers.clear();
    if (current != nullptr) {
      for (const auto& entry : current->handlers) {
        if (entry.first != id) list->handlers.push_back(entry);
      }
    }
    list->replaced = current;
  } while (!extras->handlers.compare_exchange_weak(current, list, std::memory_order_acq_rel,
                                                   std::memory_order_acquire));
}

void DirectoryNode::RaiseUpdated() {
  const Extras* extras = extras_.load(std::memory_order_acquire);
  if (extras == nullptr) return;
  const HandlerList* list = extras->handlers.load(std::memory_order_acquire);
  if (list == nullptr) return;
  // A handler may subscribe or unsubscribe during this loop: that publishes another list and
  // leaves this one untouched.
  for (const auto& entry : list->handlers) entry.second(*this);
}

bool DirectoryNode::AddToTotals(int64_t bytes, int64_t items) {
  // Entering the gate and reading the mark are one atomic step. An addition therefore either sees
  // the mark and backs out, or is counted before the mark is set and the removal waits for it.
  if ((gate_.fetch_add(1, std::memory_order_seq_cst) & kDetached) != 0) {
    gate_.fetch_sub(1, std::memory_order_release);
    return false;
  }
  total_bytes_.fetch_add(bytes, std::memory_order_relaxed);
  total_items_.fetch_add(items, std::memory_order_relaxed);
  // This release pairs with the acquire load in RemoveSubdirectory's wait, which makes the relaxed
  // additions above visible before the totals are read there.
  gate_.fetch_sub(1, std::memory_order_release);
  return true;
}

void DirectoryNode::Accumulate(int64_t bytes, int64_t items) {
  // Every addition that reaches a node also reaches its parent, unless the parent is removed:
  // a removed subtree no longer feeds its former ancestors.
  for (DirectoryNode* node = this; node != nullptr && node->AddToTotals(bytes, items);
       node = node->Parent()) {
    node->RaiseUpdated();
  }
}

bool DirectoryNode::RemoveFile(std::string_view name) {
  const FileBlock* block = files_.load(std::memory_order_acquire);
  if (block == nullptr) return false;
  for (size_t i = 0; i < block->count; ++i) {
    // MarkRemoved comes last because it changes the entry. When two threads remove the same file,
    // just one gets true from it and goes on to adjust the totals.
    if (block->RemovedAt(i) || block->NameAt(i) != name || !block->MarkRemoved(i)) continue;
    const FileEntryView removed = block->At(i);
    // A counted file of 4096 bytes takes 4096 bytes and one item off this node and its ancestors.
    // An uncounted one is still removed, with the totals unchanged.
    if (removed.Counted) Accumulate(-removed.SizeBytes, -1);
    return true;
  }
  return false;
}

bool DirectoryNode::RemoveSubdirectory(DirectoryNode* child) {
  NodeStore& store = Store();
  const ChildBlock* current = children_.load(std::memory_order_acquire);
  while (current != nullptr) {
    DirectoryNode* const* begin = current->Children();
    DirectoryNode* const* end = begin + current->count;
    // Searches by node identity, so a different node with the same name is not removed.
    DirectoryNode* const* found = std::find(begin, end, child);
    if (found == end) return false;
    // Removing b from a, b, c publishes a, c. Removing the last child publishes an empty block,
    // not null.
    ChildBlock* block = ChildBlock::Create(store, current->count - 1);
    DirectoryNode** out = std::copy(begin, found, block->Children());
    std::copy(found + 1, end, out);
    // Only the thread whose exchange succeeds subtracts the totals. After a failure the child is
    // searched for again in the newer block, and false is returned if it has gone.
    if (children_.compare_exchange_strong(current, block, std::memory_order_acq_rel,
                                          std::memory_order_acquire)) {
      // Cut the subtree off, then wait for additions already past the mark: afterwards the
      // child's totals are exactly what its ancestors received from it.
      child->gate_.fetch_or(kDetached, std::memory_order_seq_cst);
      // A gate of 0x80000002 means removed with two additions still inside. Later arrivals raise
      // the count briefly and back out without touching the totals.
      while ((child->gate_.load(std::memory_order_acquire) & ~kDetached) != 0) {
        std::this_thread::yield();
      }
      // An addition that passed the child's gate still goes on to this node, even after this
      // subtraction; the two cancel out in either order.
      Accumulate(-child->TotalBytes(), -child->TotalItems());
      return true;
    }
  }
  return false;
}

}  // namespace tamsek
