#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "scanning/WorkChannel.h"
#include "scanning/WorkItem.h"

namespace tamsek {

// The directories of one scan that wait or are being listed: the channel the workers read, and
// the count of directories enqueued and not yet finished, which closes the channel when it drops
// to zero. An item is enqueued only by the root step or by a worker whose own item is still
// pending, so the channel is never written after it closed.
class WorkQueue {
 public:
  void Enqueue(WorkItem item) {
    pending_.fetch_add(1, std::memory_order_acq_rel);
    channel_.Write(std::move(item));
  }
  // Enqueues all of `items`, in their order, taking the channel's lock once. Called by a worker,
  // which reads the channel again once its item is finished.
  void EnqueueAll(std::vector<WorkItem>& items) {
    if (items.empty()) return;
    pending_.fetch_add(static_cast<int32_t>(items.size()), std::memory_order_acq_rel);
    channel_.WriteAllForReader(items);
  }
  // The processing of one taken item ended, successfully or not.
  void Finish() {
    if (pending_.fetch_sub(1, std::memory_order_acq_rel) == 1) channel_.Close();
  }
  int32_t Pending() const { return pending_.load(std::memory_order_acquire); }
  WorkChannel& Channel() { return channel_; }

 private:
  WorkChannel channel_;
  std::atomic<int32_t> pending_{0};
};

}  // namespace tamsek
