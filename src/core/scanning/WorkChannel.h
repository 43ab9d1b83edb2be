#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

#include "scanning/WorkItem.h"
#include "util/BriefLock.h"

namespace tamsek {

// Unbounded first-in-first-out channel for any number of readers and writers. Readers block in
// WaitToRead until an item arrives, the channel is closed, or their stop token fires; whoever
// owns the token calls WakeReaders when it fires. Readers register no stop callback of their
// own: GCC 12's libstdc++ can miss the wake-up that ends a stop callback's removal on systems
// without futexes (MinGW), which left a thread woken by the stop waiting forever.
class WorkChannel {
 public:
  enum class WaitResult { ItemsAvailable, Closed, Cancelled };

  void Write(WorkItem item) {
    {
      const auto lock = LockBriefly(mutex_);
      items_.push_back(std::move(item));
    }
    ready_.notify_one();
  }

  // Writes the items in their order under one lock, for a reader that reads the channel again
  // right after: it takes one item itself, so a waiting reader is woken for each of the others
  // only. A chain of directories with one subdirectory each then wakes nobody, where waking a
  // reader that finds nothing costs a system call on each side.
  void WriteAllForReader(std::vector<WorkItem>& items) {
    {
      const auto lock = LockBriefly(mutex_);
      for (WorkItem& item : items) items_.push_back(std::move(item));
    }
    for (size_t i = 1; i < items.size(); ++i) ready_.notify_one();
  }

  void Close() {
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
    }
    ready_.notify_all();
  }

  // Lets every reader look at its token again. Under the lock, so that a reader between its
  // look and its wait cannot miss it.
  void WakeReaders() {
    std::lock_guard lock(mutex_);
    ready_.notify_all();
  }

  WaitResult WaitToRead(const std::stop_token& token) {
    auto lock = LockBriefly(mutex_);
    ready_.wait(lock, [&] { return !items_.empty() || closed_ || token.stop_requested(); });
    // A channel that closed because every directory was listed ends the scan normally, even if
    // the token fired afterwards.
    if (items_.empty() && closed_) return WaitResult::Closed;
    if (token.stop_requested()) return WaitResult::Cancelled;
    return WaitResult::ItemsAvailable;
  }

  std::optional<WorkItem> TryRead() {
    const auto lock = LockBriefly(mutex_);
    if (items_.empty()) return std::nullopt;
    WorkItem item = std::move(items_.front());
    items_.pop_front();
    return item;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<WorkItem> items_;
  bool closed_ = false;
};

}  // namespace tamsek
