#pragma once

#include <atomic>
#include <cstddef>

namespace tamsek {

// The memory of one tree, freed all at once: a thread-safe bump arena in large chunks, so a
// directory costs no heap block of its own. It runs no destructors: what it holds is freed by
// its owner first or needs no freeing.
class NodeStore {
 public:
  NodeStore() = default;
  NodeStore(const NodeStore&) = delete;
  NodeStore& operator=(const NodeStore&) = delete;
  ~NodeStore();

  // 8-byte aligned memory that lives as long as the store. Safe from any thread.
  void* Allocate(size_t bytes);

 private:
  struct Chunk;
  // Threads carve from one of several chunks at a time, picked by thread, so that the scan's
  // workers neither contend for one chunk's offset nor fault in the same pages at once.
  static constexpr size_t kLanes = 16;
  struct alignas(64) Lane {
    std::atomic<Chunk*> current{nullptr};  // chunks in use, linked through Chunk::next
  };

  static Chunk* NewChunk(size_t capacity, size_t reserved);
  void PushLarge(Chunk* chunk);

  Lane lanes_[kLanes];
  std::atomic<Chunk*> large_{nullptr};  // single allocations too big for a chunk
};

}  // namespace tamsek
