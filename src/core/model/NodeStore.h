#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

#include "model/DirectoryNode.h"

namespace tamsek {

// Owns every node and block of one tree and frees them together: a thread-safe bump arena in
// large chunks, so a directory costs no heap block of its own. Handles to any node share
// ownership of the store.
class NodeStore : public std::enable_shared_from_this<NodeStore> {
 public:
  NodeStore() = default;
  NodeStore(const NodeStore&) = delete;
  NodeStore& operator=(const NodeStore&) = delete;
  ~NodeStore();

  // 8-byte aligned memory that lives as long as the store. Safe from any thread.
  void* Allocate(size_t bytes);

  DirectoryNode* CreateNode(std::string name, DirectoryNode* parent);

 private:
  struct Chunk;

  Chunk* NewChunk(size_t capacity, size_t reserved);
  void PushLarge(Chunk* chunk);

  std::atomic<Chunk*> current_{nullptr};        // chunks in use, linked through Chunk::next
  std::atomic<Chunk*> large_{nullptr};          // single allocations too big for a chunk
  std::atomic<DirectoryNode*> nodes_{nullptr};  // every node, linked through next_in_store_
};

}  // namespace tamsek
