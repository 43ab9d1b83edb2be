#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "model/ScanIssue.h"

namespace tamsek {

// An unordered collection of issues that any number of threads add to at once. Adds push onto a
// lock-free list; Items() copies a snapshot in no defined order.
class ScanIssues {
 public:
  ScanIssues() = default;
  ScanIssues(const ScanIssues&) = delete;
  ScanIssues& operator=(const ScanIssues&) = delete;
  ~ScanIssues();

  void RecordInaccessible(std::string path, bool permission_denied);

  int32_t Count() const { return count_.load(std::memory_order_acquire); }
  bool HasPermissionDenied() const {
    return permission_denied_.load(std::memory_order_acquire) == 1;
  }
  std::vector<ScanIssue> Items() const;

 private:
  struct Entry {
    ScanIssue issue;
    Entry* next;
  };

  std::atomic<Entry*> head_{nullptr};
  std::atomic<int32_t> count_{0};
  std::atomic<int32_t> permission_denied_{0};
};

}  // namespace tamsek
