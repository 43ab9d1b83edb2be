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

  Chunk* NewChunk(size_t capacity, size_t reserved);
  void PushLarge(Chunk* chunk);

  std::atomic<Chunk*> current_{nullptr};  // chunks in use, linked through Chunk::next
  std::atomic<Chunk*> large_{nullptr};    // single allocations too big for a chunk
};

}  // namespace tamsek
