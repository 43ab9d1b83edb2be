/*
 * Stores a directory's files in one arena allocation holding sizes, times, offset words and packed
 * names. FileBlockBuilder gathers files in growing storage and replays them into a
 * FileBlockWriter, which fills a block of exact size and hands it over through Finish. Removing a
 * file then just sets a flag in its offset word and lowers the count of present files. FileList
 * reads the block and steps over flagged entries.
 */
#include "model/FileBlock.h"

#include <cstring>
#include <new>
#include <stdexcept>

namespace tamsek {

// --- FileBlock -----------------------------------------------------------------------------

FileBlock* FileBlock::Create(NodeStore& store, size_t count, size_t names_size) {
  // Offsets share their words with the flag bits, so a larger value would run into the flags.
  if (names_size > kOffsetMask || count > kOffsetMask) {
    throw std::length_error("too many file names in one directory");
  }
  // Three files with 30 name bytes take 48 bytes for sizes and times, 16 for four offsets and 30
  // for names, besides the header.
  const size_t bytes = sizeof(FileBlock) + count * 16 + (count + 1) * 4 + names_size;
  auto* block = new (store.Allocate(bytes)) FileBlock;
  block->count = static_cast<uint32_t>(count);
  block->names_size = static_cast<uint32_t>(names_size);
  block->present.store(static_cast<uint32_t>(count), std::memory_order_relaxed);
  // A name ends where the next one begins, so this extra offset closes the last name.
  block->Offsets()[count] = static_cast<uint32_t>(names_size);
  return block;
}

FileBlock* FileBlock::Concatenate(NodeStore& store, const FileBlock& current,
                                  const FileBlock& added) {
  const size_t existing = current.count;
  const size_t existing_names = current.names_size;
  FileBlock* block = Create(store, existing + added.count, existing_names + added.names_size);
  std::memcpy(block->Sizes(), current.Sizes(), existing * sizeof(int64_t));
  std::memcpy(block->Sizes() + existing, added.Sizes(), added.count * sizeof(int64_t));
  std::memcpy(block->Times(), current.Times(), existing * sizeof(int64_t));
  std::memcpy(block->Times() + existing, added.Times(), added.count * sizeof(int64_t));
  // Counts all added files as present, so `added` must be a block from which nothing has been
  // removed.
  uint32_t present = added.count;
  for (size_t i = 0; i < existing; ++i) {
    // The word is loaded once and the copy is tested, so `present` agrees with the copied flags
    // even if a file is removed meanwhile.
    block->Offsets()[i] = current.Load(i);
    if ((block->Offsets()[i] & kRemovedBit) == 0) ++present;
  }
  block->present.store(present, std::memory_order_relaxed);
  for (size_t i = 0; i < added.count; ++i) {
    // Added names follow the existing ones: after 40 existing bytes, offset 5 becomes 45. Create
    // has bounded the total, so the sum leaves the counted flag intact.
    block->Offsets()[existing + i] = added.Offsets()[i] + static_cast<uint32_t>(existing_names);
  }
  std::memcpy(block->Names(), current.Names(), existing_names);
  std::memcpy(block->Names() + existing_names, added.Names(), added.names_size);
  return block;
}

bool FileBlock::MarkRemoved(size_t i) const {
  // Whoever sets the flag first removes the file.
  if ((Word(i).fetch_or(kRemovedBit) & kRemovedBit) != 0) return false;
  present.fetch_sub(1, std::memory_order_acq_rel);
  return true;
}

// --- FileList ------------------------------------------------------------------------------

size_t FileList::size() const {
  return block_ == nullptr ? 0 : block_->present.load(std::memory_order_acquire);
}

size_t FileList::SlotCount() const { return block_ == nullptr ? 0 : block_->count; }

// Returns `slot` itself when it is present, and SlotCount() when no present entry follows, which
// is also the end iterator's position.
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
  // With slot 1 of four removed, index 2 goes from slot 0 to 2 and then to 3.
  for (; index > 0 && slot < SlotCount(); --index) slot = NextPresent(slot + 1);
  if (slot >= SlotCount()) throw std::out_of_range("file index past the directory's files");
  return At(slot);
}

FileList::Iterator FileList::begin() const { return Iterator(this, NextPresent(0)); }
FileList::Iterator FileList::end() const { return Iterator(this, SlotCount()); }

// --- FileBlockWriter -----------------------------------------------------------------------

FileBlockWriter::FileBlockWriter(NodeStore& store, size_t files, size_t name_bytes)
    : block_(files == 0 ? nullptr : FileBlock::Create(store, files, name_bytes)) {}

void FileBlockWriter::Add(std::string_view name, int64_t size_bytes, Timestamp last_modified,
                          bool counted) {
  // Checked before anything is written, so a file that does not fit leaves the block and both
  // counters unchanged.
  if (block_ == nullptr || added_ == block_->count ||
      name_bytes_ + name.size() > block_->names_size) {
    throw std::length_error("more files than the block was made for");
  }
  block_->Sizes()[added_] = size_bytes;
  block_->Times()[added_] = last_modified.ticks;
  // The name's start and the counted flag share one word. Names of 5 and 2 bytes start at 0 and 5,
  // and the closing offset is 7.
  block_->Offsets()[added_] =
      static_cast<uint32_t>(name_bytes_) | (counted ? FileBlock::kCountedBit : 0u);
  std::memcpy(block_->Names() + name_bytes_, name.data(), name.size());
  name_bytes_ += name.size();
  ++added_;
}

FileBlock* FileBlockWriter::Finish() && {
  // Both totals must match exactly: a missing file would leave unset entries, and missing name
  // bytes would stretch the last name to the closing offset.
  if (block_ != nullptr && (added_ != block_->count || name_bytes_ != block_->names_size)) {
    throw std::length_error("fewer files than the block was made for");
  }
  return block_;
}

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

void FileBlockBuilder::WriteTo(FileBlockWriter& writer) const {
  for (const Pending& p : entries_) {
    writer.Add(std::string_view(names_).substr(p.name_offset, p.name_length), p.size_bytes,
               p.last_modified, p.counted);
  }
}

}  // namespace tamsek
