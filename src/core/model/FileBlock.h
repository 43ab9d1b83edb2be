#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/FileEntry.h"
#include "model/NodeStore.h"

namespace tamsek {

// One directory's files, carved from its tree's arena: parallel arrays after a small header,
// per file 20 bytes (size 8, last-modified time 8, name offset 4), then all names back to back.
// There are count + 1 offsets, the last one the end of the names, so a name ends where the next
// begins; the counted and removed flags sit in the top bits of each offset. Everything but the
// removed flags and the present count is written once, before the block is published; those two
// change by atomic operations, so a published block is shared by readers without a lock.
struct FileBlock {
  static constexpr uint32_t kCountedBit = 0x8000'0000u;
  static constexpr uint32_t kRemovedBit = 0x4000'0000u;
  static constexpr uint32_t kOffsetMask = ~(kCountedBit | kRemovedBit);

  uint32_t count;
  uint32_t names_size;
  mutable std::atomic<uint32_t> present;
  uint32_t unused = 0;

  // Room for `count` files with `names_size` name bytes, none written yet. Throws
  // std::length_error when the offsets cannot hold them.
  static FileBlock* Create(NodeStore& store, size_t count, size_t names_size);
  // A new block of `current`'s entries (their removed flags as they are now) and then `added`'s.
  static FileBlock* Concatenate(NodeStore& store, const FileBlock& current, const FileBlock& added);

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
  // Marks entry i removed. False when another removal marked it first.
  bool MarkRemoved(size_t i) const;
};
static_assert(sizeof(FileBlock) == 16);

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

// Writes one directory's files straight into its tree's arena, for a listing whose file count
// and name bytes are known beforehand: exactly that many must be added before Finish.
class FileBlockWriter {
 public:
  FileBlockWriter(NodeStore& store, size_t files, size_t name_bytes);
  void Add(std::string_view name, int64_t size_bytes, Timestamp last_modified, bool counted);
  // The written block, or none for no files. Throws std::length_error when fewer files were
  // added than announced.
  FileBlock* Finish() &&;

 private:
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
  size_t NameBytes() const { return names_.size(); }
  // Adds every collected file to `writer`, made for size() files and NameBytes() bytes.
  void WriteTo(FileBlockWriter& writer) const;

 private:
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
