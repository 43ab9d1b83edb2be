#include "model/NodeStore.h"

#include <cstdlib>
#include <new>

namespace tamsek {

namespace {

// Chunks stay below the heap's mapping threshold (see ConfigureHeapForScans), so they are carved
// from heap memory that the scan's freed listing buffers leave behind: pages already resident
// and already faulted in, which mapped chunks would leave idle and pay fresh faults for.
constexpr size_t kChunkBytes = 64 * 1024;
constexpr size_t kLargeBytes = kChunkBytes / 8;

// Rounds up to a multiple of 8: 13 gives 20 & ~7 = 16, and 16 stays 16.
constexpr size_t RoundUp(size_t bytes) { return (bytes + 7) & ~size_t{7}; }

}  // namespace

struct NodeStore::Chunk {
  Chunk* next = nullptr;
  size_t capacity = 0;
  std::atomic<size_t> used{0};

  char* Data() { return reinterpret_cast<char*>(this) + RoundUp(sizeof(Chunk)); }
};

NodeStore::~NodeStore() {
  const auto free_list = [](std::atomic<Chunk*>& list) {
    Chunk* chunk = list.load(std::memory_order_acquire);
    while (chunk != nullptr) {
      Chunk* next = chunk->next;
      chunk->~Chunk();
      std::free(chunk);
      chunk = next;
    }
  };
  for (Lane& lane : lanes_) free_list(lane.current);
  free_list(large_);
}

NodeStore::Chunk* NodeStore::NewChunk(size_t capacity, size_t reserved) {
  void* memory = std::malloc(RoundUp(sizeof(Chunk)) + capacity);
  if (memory == nullptr) throw std::bad_alloc();
  auto* chunk = new (memory) Chunk;
  chunk->capacity = capacity;
  chunk->used.store(reserved, std::memory_order_relaxed);
  return chunk;
}

void NodeStore::PushLarge(Chunk* chunk) {
  chunk->next = large_.load(std::memory_order_relaxed);
  while (!large_.compare_exchange_weak(chunk->next, chunk, std::memory_order_release,
                                       std::memory_order_relaxed)) {
  }
}

void* NodeStore::Allocate(size_t bytes) {
  bytes = RoundUp(bytes);
  if (bytes > kLargeBytes) {
    Chunk* chunk = NewChunk(bytes, bytes);
    PushLarge(chunk);
    return chunk->Data();
  }
  static std::atomic<size_t> threads_seen{0};
  thread_local const size_t lane_index =
      threads_seen.fetch_add(1, std::memory_order_relaxed) % kLanes;
  std::atomic<Chunk*>& lane = lanes_[lane_index].current;
  Chunk* current = lane.load(std::memory_order_acquire);
  while (true) {
    if (current != nullptr) {
      const size_t offset = current->used.fetch_add(bytes, std::memory_order_relaxed);
      if (offset + bytes <= current->capacity) return current->Data() + offset;
    }
    Chunk* fresh = NewChunk(kChunkBytes, bytes);
    fresh->next = current;
    if (lane.compare_exchange_strong(current, fresh, std::memory_order_acq_rel,
                                     std::memory_order_acquire)) {
      return fresh->Data();
    }
    fresh->~Chunk();
    std::free(fresh);
  }
}

}  // namespace tamsek
