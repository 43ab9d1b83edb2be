#include "model/DirectoryNode.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/NodeStore.h"
#include "util/Paths.h"

namespace tamsek {

// Files as parallel arrays after a small header: sizes, times, then name offsets (count + 1, the
// last one the end of the names, with the counted and removed flags in the top bits of each),
// then the names. Everything but the removed flags and the present count is written once,
// before the block is published; those two change by atomic operations.
struct FileBlock {
  static constexpr uint32_t kCountedBit = 0x8000'0000u;
  static constexpr uint32_t kRemovedBit = 0x4000'0000u;
  static constexpr uint32_t kOffsetMask = ~(kCountedBit | kRemovedBit);

  uint32_t count;
  uint32_t names_size;
  std::atomic<uint32_t> present;
  uint32_t unused = 0;

  static size_t BytesFor(size_t count, size_t names_size) {
    return sizeof(FileBlock) + count * 16 + (count + 1) * 4 + names_size;
  }
  static FileBlock* Create(NodeStore& store, size_t count, size_t names_size) {
    if (names_size > kOffsetMask || count > kOffsetMask) {
      throw std::length_error("too many file names in one directory");
    }
    auto* block = new (store.Allocate(BytesFor(count, names_size))) FileBlock;
    block->count = static_cast<uint32_t>(count);
    block->names_size = static_cast<uint32_t>(names_size);
    block->present.store(static_cast<uint32_t>(count), std::memory_order_relaxed);
    block->Offsets()[count] = static_cast<uint32_t>(names_size);
    return block;
  }

  int64_t* Sizes() { return reinterpret_cast<int64_t*>(this + 1); }
  const int64_t* Sizes() const { return reinterpret_cast<const int64_t*>(this + 1); }
  int64_t* Times() { return Sizes() + count; }
  const int64_t* Times() const { return Sizes() + count; }
  uint32_t* Offsets() { return reinterpret_cast<uint32_t*>(Times() + count); }
  const uint32_t* Offsets() const { return reinterpret_cast<const uint32_t*>(Times() + count); }
  char* Names() { return reinterpret_cast<char*>(Offsets() + count + 1); }
  const char* Names() const { return reinterpret_cast<const char*>(Offsets() + count + 1); }

  // An offset word, read while a removal may be setting its flag.
  std::atomic_ref<uint32_t> Word(size_t i) const {
    return std::atomic_ref<uint32_t>(const_cast<uint32_t&>(Offsets()[i]));
  }
  uint32_t Load(size_t i) const { return Word(i).load(std::memory_order_acquire); }

  std::string_view NameAt(size_t i) const {
    const uint32_t begin = Load(i) & kOffsetMask;
    const uint32_t end = Load(i + 1) & kOffsetMask;
    return {Names() + begin, end - begin};
  }
  bool RemovedAt(size_t i) const { return (Load(i) & kRemovedBit) != 0; }
  FileEntryView At(size_t i) const {
    return {NameAt(i), Sizes()[i], Timestamp{Times()[i]}, (Load(i) & kCountedBit) != 0};
  }
};
static_assert(sizeof(FileBlock) == 16);

struct ChildBlock {
  size_t count;

  DirectoryNode** Children() { return reinterpret_cast<DirectoryNode**>(this + 1); }
  DirectoryNode* const* Children() const {
    return reinterpret_cast<DirectoryNode* const*>(this + 1);
  }
  static ChildBlock* Create(NodeStore& store, size_t count) {
    auto* block =
        new (store.Allocate(sizeof(ChildBlock) + count * sizeof(DirectoryNode*))) ChildBlock;
    block->count = count;
    return block;
  }
};

struct HandlerList {
  std::vector<std::pair<DirectoryNode::SubscriptionId, DirectoryNode::UpdatedHandler>> handlers;
  HandlerList* replaced = nullptr;  // kept until the node is freed: readers may still use it
};

// What few nodes need: subscribers and issues.
struct DirectoryNode::Extras {
  std::atomic<HandlerList*> handlers{nullptr};
  std::atomic<ScanIssues*> issues{nullptr};

  ~Extras() {
    for (HandlerList* h = handlers.load(std::memory_order_acquire); h != nullptr;) {
      HandlerList* next = h->replaced;
      delete h;
      h = next;
    }
    delete issues.load(std::memory_order_acquire);
  }
};

namespace {

std::atomic<DirectoryNode::SubscriptionId> next_subscription_id{1};

}  // namespace

// --- FileList ------------------------------------------------------------------------------

size_t FileList::size() const {
  return block_ == nullptr ? 0 : block_->present.load(std::memory_order_acquire);
}

size_t FileList::SlotCount() const { return block_ == nullptr ? 0 : block_->count; }

size_t FileList::NextPresent(size_t slot) const {
  while (slot < SlotCount() && block_->RemovedAt(slot)) ++slot;
  return slot;
}

FileEntryView FileList::At(size_t slot) const { return block_->At(slot); }

FileEntryView FileList::operator[](size_t index) const {
  // Direct while nothing was removed; otherwise counted past the removed entries (linear: walk
  // with the iterator instead).
  if (block_->present.load(std::memory_order_acquire) == block_->count) return At(index);
  size_t slot = NextPresent(0);
  for (; index > 0 && slot < SlotCount(); --index) slot = NextPresent(slot + 1);
  if (slot >= SlotCount()) throw std::out_of_range("file index past the directory's files");
  return At(slot);
}

FileList::Iterator FileList::begin() const { return Iterator(this, NextPresent(0)); }
FileList::Iterator FileList::end() const { return Iterator(this, SlotCount()); }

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

DirectoryNode::DirectoryNode(std::string name, uintptr_t link)
    : name_(std::move(name)), link_(link) {}

DirectoryNode::~DirectoryNode() { delete extras_.load(std::memory_order_acquire); }

std::shared_ptr<DirectoryNode> DirectoryNode::CreateRoot(std::string name) {
  auto store = std::make_shared<NodeStore>();
  DirectoryNode* root = store->CreateNode(std::move(name), nullptr);
  return std::shared_ptr<DirectoryNode>(std::move(store), root);
}

NodeStore& DirectoryNode::Store() const {
  const DirectoryNode* node = this;
  while ((node->link_ & kRootTag) == 0) node = reinterpret_cast<const DirectoryNode*>(node->link_);
  return *reinterpret_cast<NodeStore*>(node->link_ & ~kRootTag);
}

DirectoryNode* DirectoryNode::CreateChild(std::string name) {
  return Store().CreateNode(std::move(name), this);
}

std::shared_ptr<DirectoryNode> DirectoryNode::Handle() {
  return std::shared_ptr<DirectoryNode>(Store().shared_from_this(), this);
}

std::shared_ptr<const DirectoryNode> DirectoryNode::Handle() const {
  return std::shared_ptr<const DirectoryNode>(Store().shared_from_this(), this);
}

DirectoryNode::Extras& DirectoryNode::EnsureExtras() {
  Extras* extras = extras_.load(std::memory_order_acquire);
  if (extras != nullptr) return *extras;
  auto* made = new Extras();
  if (extras_.compare_exchange_strong(extras, made, std::memory_order_acq_rel,
                                      std::memory_order_acquire)) {
    return *made;
  }
  delete made;
  return *extras;
}

std::string DirectoryNode::FullPath() const {
  if (Parent() == nullptr) return name_;
  std::vector<const DirectoryNode*> chain;
  size_t length = 0;
  for (const DirectoryNode* n = this; n != nullptr; n = n->Parent()) {
    chain.push_back(n);
    length += n->name_.size() + 1;
  }
  std::string path;
  path.reserve(length);
  path = chain.back()->name_;
  for (size_t i = chain.size() - 1; i-- > 0;) {
    if (!path.empty() && !IsPathSeparator(path.back())) path.push_back(kPathSeparator);
    path.append(chain[i]->name_);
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
    if (child->name_ == name) return child;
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
  return FindSubdirectory(child->name_);
}

void DirectoryNode::AddSubdirectories(std::span<DirectoryNode* const> children) {
  if (children.empty()) return;
  NodeStore& store = Store();
  const ChildBlock* current = children_.load(std::memory_order_acquire);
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
    ChildBlock* block = ChildBlock::Create(store, existing.size() + added.size());
    std::copy(existing.begin(), existing.end(), block->Children());
    std::copy(added.begin(), added.end(), block->Children() + existing.size());
    if (children_.compare_exchange_strong(current, block, std::memory_order_acq_rel,
                                          std::memory_order_acquire)) {
      return;
    }
  }
}

FileBlockWriter::FileBlockWriter(DirectoryNode& node, size_t files, size_t name_bytes)
    : block_(files == 0 ? nullptr : FileBlock::Create(node.Store(), files, name_bytes)) {}

void FileBlockWriter::Add(std::string_view name, int64_t size_bytes, Timestamp last_modified,
                          bool counted) {
  if (block_ == nullptr || added_ == block_->count ||
      name_bytes_ + name.size() > block_->names_size) {
    throw std::length_error("more files than the block was made for");
  }
  block_->Sizes()[added_] = size_bytes;
  block_->Times()[added_] = last_modified.ticks;
  block_->Offsets()[added_] =
      static_cast<uint32_t>(name_bytes_) | (counted ? FileBlock::kCountedBit : 0u);
  std::memcpy(block_->Names() + name_bytes_, name.data(), name.size());
  name_bytes_ += name.size();
  ++added_;
}

void DirectoryNode::AddFiles(FileBlockBuilder&& files) {
  FileBlockWriter writer(*this, files.entries_.size(), files.names_.size());
  for (const FileBlockBuilder::Pending& p : files.entries_) {
    writer.Add(std::string_view(files.names_).substr(p.name_offset, p.name_length), p.size_bytes,
               p.last_modified, p.counted);
  }
  AddFiles(std::move(writer));
}

void DirectoryNode::AddFiles(FileBlockWriter&& files) {
  FileBlock* written = files.block_;
  if (written == nullptr) return;
  if (files.added_ != written->count || files.name_bytes_ != written->names_size) {
    throw std::length_error("fewer files than the block was made for");
  }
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
    const size_t existing = current->count;
    const size_t existing_names = current->names_size;
    const size_t count = existing + written->count;
    FileBlock* block = FileBlock::Create(store, count, existing_names + written->names_size);
    std::memcpy(block->Sizes(), current->Sizes(), existing * sizeof(int64_t));
    std::memcpy(block->Sizes() + existing, written->Sizes(), written->count * sizeof(int64_t));
    std::memcpy(block->Times(), current->Times(), existing * sizeof(int64_t));
    std::memcpy(block->Times() + existing, written->Times(), written->count * sizeof(int64_t));
    uint32_t present = written->count;
    for (size_t i = 0; i < existing; ++i) {
      block->Offsets()[i] = current->Load(i);
      if ((block->Offsets()[i] & FileBlock::kRemovedBit) == 0) ++present;
    }
    block->present.store(present, std::memory_order_relaxed);
    for (size_t i = 0; i < written->count; ++i) {
      block->Offsets()[existing + i] =
          written->Offsets()[i] + static_cast<uint32_t>(existing_names);
    }
    std::memcpy(block->Names(), current->Names(), existing_names);
    std::memcpy(block->Names() + existing_names, written->Names(), written->names_size);
    if (files_.compare_exchange_strong(current, block, std::memory_order_acq_rel,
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
    extras.issues.store(issues, std::memory_order_release);
  }
  issues->RecordInaccessible(std::move(path), permission_denied);
}

DirectoryNode::SubscriptionId DirectoryNode::SubscribeUpdated(UpdatedHandler handler) {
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
  for (const auto& entry : list->handlers) entry.second(*this);
}

bool DirectoryNode::AddToTotals(int64_t bytes, int64_t items) {
  if ((gate_.fetch_add(1, std::memory_order_seq_cst) & kDetached) != 0) {
    gate_.fetch_sub(1, std::memory_order_release);
    return false;
  }
  total_bytes_.fetch_add(bytes, std::memory_order_relaxed);
  total_items_.fetch_add(items, std::memory_order_relaxed);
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
    if (block->RemovedAt(i) || block->NameAt(i) != name) continue;
    // Whoever sets the flag first removes the file.
    const uint32_t before = block->Word(i).fetch_or(FileBlock::kRemovedBit);
    if ((before & FileBlock::kRemovedBit) != 0) continue;
    const_cast<FileBlock*>(block)->present.fetch_sub(1, std::memory_order_acq_rel);
    if ((before & FileBlock::kCountedBit) != 0) Accumulate(-block->Sizes()[i], -1);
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
    DirectoryNode* const* found = std::find(begin, end, child);
    if (found == end) return false;
    ChildBlock* block = ChildBlock::Create(store, current->count - 1);
    DirectoryNode** out = std::copy(begin, found, block->Children());
    std::copy(found + 1, end, out);
    if (children_.compare_exchange_strong(current, block, std::memory_order_acq_rel,
                                          std::memory_order_acquire)) {
      // Cut the subtree off, then wait for additions already past the mark: afterwards the
      // child's totals are exactly what its ancestors received from it.
      child->gate_.fetch_or(kDetached, std::memory_order_seq_cst);
      while ((child->gate_.load(std::memory_order_acquire) & ~kDetached) != 0) {
        std::this_thread::yield();
      }
      Accumulate(-child->TotalBytes(), -child->TotalItems());
      return true;
    }
  }
  return false;
}

}  // namespace tamsek
