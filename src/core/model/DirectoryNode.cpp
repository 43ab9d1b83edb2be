#include "model/DirectoryNode.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/NodeStore.h"
#include "util/Paths.h"

namespace tamsek {

// Every block a node publishes starts with this header, so replaced blocks of any kind can be
// chained on the node and freed with it.
struct RetiredBlock {
  RetiredBlock* next_retired = nullptr;
};

struct PackedFile {
  static constexpr uint32_t kCountedBit = 0x8000'0000u;
  int64_t size_bytes;
  int64_t last_modified_ticks;
  uint32_t name_offset;
  uint32_t name_length_and_counted;

  uint32_t NameLength() const { return name_length_and_counted & ~kCountedBit; }
  bool Counted() const { return (name_length_and_counted & kCountedBit) != 0; }
};
static_assert(sizeof(PackedFile) == 24);

struct FileBlock : RetiredBlock {
  size_t count;
  size_t names_size;

  PackedFile* Entries() { return reinterpret_cast<PackedFile*>(this + 1); }
  const PackedFile* Entries() const { return reinterpret_cast<const PackedFile*>(this + 1); }
  char* Names() { return reinterpret_cast<char*>(Entries() + count); }
  const char* Names() const { return reinterpret_cast<const char*>(Entries() + count); }
  std::string_view NameOf(const PackedFile& entry) const {
    return {Names() + entry.name_offset, entry.NameLength()};
  }

  // One allocation for the header, the entries and the names.
  static FileBlock* Allocate(size_t count, size_t names_size) {
    void* memory = ::operator new(sizeof(FileBlock) + count * sizeof(PackedFile) + names_size);
    auto* block = new (memory) FileBlock;
    block->count = count;
    block->names_size = names_size;
    return block;
  }
};
static_assert(sizeof(FileBlock) % alignof(PackedFile) == 0);

struct ChildBlock : RetiredBlock {
  size_t count;

  DirectoryNode** Children() { return reinterpret_cast<DirectoryNode**>(this + 1); }
  DirectoryNode* const* Children() const {
    return reinterpret_cast<DirectoryNode* const*>(this + 1);
  }

  static ChildBlock* Allocate(size_t count) {
    void* memory = ::operator new(sizeof(ChildBlock) + count * sizeof(DirectoryNode*));
    auto* block = new (memory) ChildBlock;
    block->count = count;
    return block;
  }
};

struct HandlerList {
  std::vector<std::pair<DirectoryNode::SubscriptionId, DirectoryNode::UpdatedHandler>> handlers;
  HandlerList* next_retired = nullptr;
};

namespace {

std::atomic<DirectoryNode::SubscriptionId> next_subscription_id{1};

FileEntryView ViewOf(const FileBlock& block, const PackedFile& entry) {
  return {block.NameOf(entry), entry.size_bytes, Timestamp{entry.last_modified_ticks},
          entry.Counted()};
}

}  // namespace

// --- FileList ------------------------------------------------------------------------------

size_t FileList::size() const { return block_ == nullptr ? 0 : block_->count; }

FileEntryView FileList::operator[](size_t index) const {
  return ViewOf(*block_, block_->Entries()[index]);
}

FileList::Iterator FileList::begin() const { return Iterator(this, 0); }
FileList::Iterator FileList::end() const { return Iterator(this, size()); }

// --- FileBlockBuilder ----------------------------------------------------------------------

void FileBlockBuilder::Reserve(size_t files, size_t name_bytes) {
  entries_.reserve(files);
  names_.reserve(name_bytes);
}

void FileBlockBuilder::Add(std::string_view name, int64_t size_bytes, Timestamp last_modified,
                           bool counted) {
  entries_.push_back(
      {names_.size(), static_cast<uint32_t>(name.size()), size_bytes, last_modified, counted});
  names_.append(name);
}

// --- DirectoryNode -------------------------------------------------------------------------

DirectoryNode::DirectoryNode(std::string name, DirectoryNode* parent, NodeStore* store)
    : name_(std::move(name)), parent_(parent), store_(store) {}

DirectoryNode::~DirectoryNode() {
  auto free_block = [](const RetiredBlock* block) {
    if (block != nullptr) ::operator delete(const_cast<RetiredBlock*>(block));
  };
  free_block(files_.load(std::memory_order_acquire));
  free_block(children_.load(std::memory_order_acquire));
  for (RetiredBlock* b = retired_.load(std::memory_order_acquire); b != nullptr;) {
    RetiredBlock* next = b->next_retired;
    free_block(b);
    b = next;
  }
  for (HandlerList* h = handlers_.load(std::memory_order_acquire); h != nullptr;) {
    HandlerList* next = h->next_retired;
    delete h;
    h = next;
  }
  delete issues_.load(std::memory_order_acquire);
}

std::shared_ptr<DirectoryNode> DirectoryNode::CreateRoot(std::string name) {
  auto store = std::make_shared<NodeStore>();
  DirectoryNode* root = store->Create(std::move(name), nullptr);
  return std::shared_ptr<DirectoryNode>(std::move(store), root);
}

DirectoryNode* DirectoryNode::CreateChild(std::string name) {
  return store_->Create(std::move(name), this);
}

std::shared_ptr<DirectoryNode> DirectoryNode::Handle() {
  return std::shared_ptr<DirectoryNode>(store_->shared_from_this(), this);
}

std::shared_ptr<const DirectoryNode> DirectoryNode::Handle() const {
  return std::shared_ptr<const DirectoryNode>(store_->shared_from_this(), this);
}

void DirectoryNode::Retire(RetiredBlock* block) {
  if (block == nullptr) return;
  block->next_retired = retired_.load(std::memory_order_relaxed);
  while (!retired_.compare_exchange_weak(block->next_retired, block, std::memory_order_release,
                                         std::memory_order_relaxed)) {
  }
}

const FileBlock* DirectoryNode::LoadFiles() const { return files_.load(std::memory_order_acquire); }

const ChildBlock* DirectoryNode::LoadChildren() const {
  return children_.load(std::memory_order_acquire);
}

std::string DirectoryNode::FullPath() const {
  if (parent_ == nullptr) return name_;
  // Collect the chain once, then join from the root down.
  const DirectoryNode* chain[256];
  std::vector<const DirectoryNode*> deep_chain;
  size_t depth = 0;
  for (const DirectoryNode* n = this; n != nullptr; n = n->parent_) {
    if (depth < std::size(chain)) {
      chain[depth] = n;
    } else {
      if (deep_chain.empty()) deep_chain.assign(chain, chain + depth);
      deep_chain.push_back(n);
    }
    ++depth;
  }
  auto at = [&](size_t i) { return deep_chain.empty() ? chain[i] : deep_chain[i]; };
  std::string path = at(depth - 1)->name_;
  for (size_t i = depth - 1; i-- > 0;) {
    const std::string& part = at(i)->name_;
    if (!path.empty() && !IsPathSeparator(path.back())) path.push_back(kPathSeparator);
    path.append(part);
  }
  return path;
}

std::span<DirectoryNode* const> DirectoryNode::Subdirectories() const {
  const ChildBlock* block = LoadChildren();
  if (block == nullptr) return {};
  return {block->Children(), block->count};
}

FileList DirectoryNode::Files() const { return FileList(LoadFiles()); }

DirectoryNode* DirectoryNode::FindSubdirectory(std::string_view name) const {
  for (DirectoryNode* child : Subdirectories()) {
    if (child->name_ == name) return child;
  }
  return nullptr;
}

std::optional<FileEntryView> DirectoryNode::FindFile(std::string_view name) const {
  const FileBlock* block = LoadFiles();
  if (block == nullptr) return std::nullopt;
  for (size_t i = 0; i < block->count; ++i) {
    const PackedFile& entry = block->Entries()[i];
    if (block->NameOf(entry) == name) return ViewOf(*block, entry);
  }
  return std::nullopt;
}

DirectoryNode* DirectoryNode::AddSubdirectory(DirectoryNode* child) {
  AddSubdirectories({&child, 1});
  return FindSubdirectory(child->name_);
}

void DirectoryNode::AddSubdirectories(std::span<DirectoryNode* const> children) {
  if (children.empty()) return;
  const ChildBlock* current = LoadChildren();
  while (true) {
    std::span<DirectoryNode* const> existing;
    if (current != nullptr) existing = {current->Children(), current->count};
    // Names already present (from an earlier publication or earlier in `children`) keep their
    // node. A listing is published once, so usually nothing is present yet.
    std::vector<DirectoryNode*> added;
    added.reserve(children.size());
    if (existing.empty() && children.size() == 1) {
      added.push_back(children[0]);
    } else {
      std::unordered_set<std::string_view> names;
      names.reserve(existing.size() + children.size());
      for (DirectoryNode* c : existing) names.insert(c->name_);
      for (DirectoryNode* c : children) {
        if (names.insert(c->name_).second) added.push_back(c);
      }
    }
    if (added.empty()) return;
    ChildBlock* block = ChildBlock::Allocate(existing.size() + added.size());
    std::copy(existing.begin(), existing.end(), block->Children());
    std::copy(added.begin(), added.end(), block->Children() + existing.size());
    if (children_.compare_exchange_strong(current, block, std::memory_order_acq_rel,
                                          std::memory_order_acquire)) {
      Retire(const_cast<ChildBlock*>(current));
      return;
    }
    ::operator delete(block);
  }
}

void DirectoryNode::AddFiles(FileBlockBuilder&& files) {
  if (files.entries_.empty()) return;
  const FileBlock* current = LoadFiles();
  while (true) {
    const size_t existing = current == nullptr ? 0 : current->count;
    const size_t existing_names = current == nullptr ? 0 : current->names_size;
    FileBlock* block =
        FileBlock::Allocate(existing + files.entries_.size(), existing_names + files.names_.size());
    PackedFile* out = block->Entries();
    char* names = block->Names();
    if (current != nullptr) {
      std::memcpy(out, current->Entries(), existing * sizeof(PackedFile));
      std::memcpy(names, current->Names(), existing_names);
    }
    std::memcpy(names + existing_names, files.names_.data(), files.names_.size());
    size_t count = existing;
    for (const FileBlockBuilder::Pending& p : files.entries_) {
      out[count++] = PackedFile{p.size_bytes, p.last_modified.ticks,
                                static_cast<uint32_t>(existing_names + p.name_offset),
                                p.name_length | (p.counted ? PackedFile::kCountedBit : 0u)};
    }
    block->count = count;
    if (files_.compare_exchange_strong(current, block, std::memory_order_acq_rel,
                                       std::memory_order_acquire)) {
      Retire(const_cast<FileBlock*>(current));
      return;
    }
    ::operator delete(block);
  }
}

void DirectoryNode::RecordIssue(std::string path, bool permission_denied) {
  ScanIssues* issues = issues_.load(std::memory_order_acquire);
  if (issues == nullptr) {
    issues = new ScanIssues();
    issues_.store(issues, std::memory_order_release);
  }
  issues->RecordInaccessible(std::move(path), permission_denied);
}

DirectoryNode::SubscriptionId DirectoryNode::SubscribeUpdated(UpdatedHandler handler) {
  const SubscriptionId id = next_subscription_id.fetch_add(1, std::memory_order_relaxed);
  HandlerList* current = handlers_.load(std::memory_order_acquire);
  auto* list = new HandlerList();
  while (true) {
    list->handlers.clear();
    if (current != nullptr) list->handlers = current->handlers;
    list->handlers.emplace_back(id, handler);
    list->next_retired = current;
    if (handlers_.compare_exchange_weak(current, list, std::memory_order_acq_rel,
                                        std::memory_order_acquire)) {
      return id;
    }
  }
}

void DirectoryNode::UnsubscribeUpdated(SubscriptionId id) {
  HandlerList* current = handlers_.load(std::memory_order_acquire);
  auto* list = new HandlerList();
  while (true) {
    list->handlers.clear();
    if (current != nullptr) {
      for (const auto& entry : current->handlers) {
        if (entry.first != id) list->handlers.push_back(entry);
      }
    }
    list->next_retired = current;
    if (handlers_.compare_exchange_weak(current, list, std::memory_order_acq_rel,
                                        std::memory_order_acquire)) {
      return;
    }
  }
}

void DirectoryNode::RaiseUpdated() {
  const HandlerList* list = handlers_.load(std::memory_order_acquire);
  if (list == nullptr) return;
  for (const auto& entry : list->handlers) entry.second(*this);
}

void DirectoryNode::Accumulate(int64_t bytes, int64_t items) {
  for (DirectoryNode* node = this; node != nullptr;) {
    node->total_bytes_.fetch_add(bytes, std::memory_order_relaxed);
    node->total_items_.fetch_add(items, std::memory_order_relaxed);
    node->RaiseUpdated();
    // A removed subtree no longer feeds its former ancestors.
    node = node->IsDetached() ? nullptr : node->parent_;
  }
}

bool DirectoryNode::RemoveFile(std::string_view name) {
  const FileBlock* current = LoadFiles();
  while (current != nullptr) {
    size_t index = current->count;
    for (size_t i = 0; i < current->count; ++i) {
      if (current->NameOf(current->Entries()[i]) == name) {
        index = i;
        break;
      }
    }
    if (index == current->count) return false;
    const PackedFile removed = current->Entries()[index];
    // The names stay as they are; only the entry goes.
    FileBlock* block = FileBlock::Allocate(current->count - 1, current->names_size);
    std::memcpy(block->Entries(), current->Entries(), index * sizeof(PackedFile));
    std::memcpy(block->Entries() + index, current->Entries() + index + 1,
                (current->count - index - 1) * sizeof(PackedFile));
    std::memcpy(block->Names(), current->Names(), current->names_size);
    if (files_.compare_exchange_strong(current, block, std::memory_order_acq_rel,
                                       std::memory_order_acquire)) {
      Retire(const_cast<FileBlock*>(current));
      if (removed.Counted()) Accumulate(-removed.size_bytes, -1);
      return true;
    }
    ::operator delete(block);
  }
  return false;
}

bool DirectoryNode::RemoveSubdirectory(DirectoryNode* child) {
  const ChildBlock* current = LoadChildren();
  while (current != nullptr) {
    DirectoryNode* const* begin = current->Children();
    DirectoryNode* const* end = begin + current->count;
    DirectoryNode* const* found = std::find(begin, end, child);
    if (found == end) return false;
    ChildBlock* block = ChildBlock::Allocate(current->count - 1);
    DirectoryNode** out = std::copy(begin, found, block->Children());
    std::copy(found + 1, end, out);
    if (children_.compare_exchange_strong(current, block, std::memory_order_acq_rel,
                                          std::memory_order_acquire)) {
      Retire(const_cast<ChildBlock*>(current));
      // Cut the subtree off before reading its totals, so later additions below it stop there.
      child->detached_.store(true, std::memory_order_seq_cst);
      Accumulate(-child->TotalBytes(), -child->TotalItems());
      return true;
    }
    ::operator delete(block);
  }
  return false;
}

std::optional<DirectoryNode::Identity> DirectoryNode::GetIdentity() const {
  if (!has_identity_) return std::nullopt;
  return identity_;
}

void DirectoryNode::SetIdentity(Identity identity) {
  identity_ = identity;
  has_identity_ = true;
}

}  // namespace tamsek
