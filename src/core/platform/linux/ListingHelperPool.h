#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace tamsek {

// A few helper threads that all listings share, for the per-entry work of very large
// directories. They are started on first use and live as long as the process.
class ListingHelperPool {
 public:
  class Batch;

  ListingHelperPool(const ListingHelperPool&) = delete;
  ListingHelperPool& operator=(const ListingHelperPool&) = delete;

 private:
  struct BatchState;
  struct Task;
  struct State;

  static ListingHelperPool& Instance();
  explicit ListingHelperPool(unsigned helper_count);

  // Shared with the detached helpers; like them it lives as long as the process.
  State* const state_;
};

// The tasks of one listing, handed to the helpers as they come. Wait, which the destructor also
// runs, runs the tasks no helper has taken yet on the calling thread and returns when every task
// has ended, so a task may use what its listing owns.
class ListingHelperPool::Batch {
 public:
  Batch() = default;
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;
  ~Batch() { Wait(); }

  // `task` must not throw.
  void Add(std::function<void()> task);
  void Wait();

 private:
  std::shared_ptr<BatchState> state_;
  size_t added_ = 0;
};

}  // namespace tamsek
