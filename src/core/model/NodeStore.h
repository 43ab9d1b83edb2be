#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "model/DirectoryNode.h"

namespace tamsek {

// Owns every node of one tree and frees them together. Nodes are pushed onto a lock-free list as
// workers create them; handles to any node share ownership of the store.
class NodeStore : public std::enable_shared_from_this<NodeStore> {
 public:
  NodeStore() = default;
  NodeStore(const NodeStore&) = delete;
  NodeStore& operator=(const NodeStore&) = delete;
  ~NodeStore() {
    DirectoryNode* node = head_.load(std::memory_order_acquire);
    while (node != nullptr) {
      DirectoryNode* next = node->next_owned_;
      delete node;
      node = next;
    }
  }

  DirectoryNode* Create(std::string name, DirectoryNode* parent) {
    auto* node = new DirectoryNode(std::move(name), parent, this);
    node->next_owned_ = head_.load(std::memory_order_relaxed);
    while (!head_.compare_exchange_weak(node->next_owned_, node, std::memory_order_release,
                                        std::memory_order_relaxed)) {
    }
    return node;
  }

 private:
  std::atomic<DirectoryNode*> head_{nullptr};
};

}  // namespace tamsek
