#include "platform/linux/ListingHelperPool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "scanning/ThreadSetup.h"

namespace tamsek {

namespace {
// Seven helpers status entries faster than one thread reads their names; more only compete with
// the scan workers, which are busy with other directories meanwhile.
constexpr unsigned kMaxHelpers = 7;
}  // namespace

// Held by shared pointers, so a helper that ends a task may still touch it after the listing
// that made it has returned.
struct ListingHelperPool::BatchState {
  std::atomic<size_t> done{0};

  void TaskEnded() {
    done.fetch_add(1, std::memory_order_acq_rel);
    done.notify_all();
  }
};

struct ListingHelperPool::Task {
  std::shared_ptr<BatchState> batch;
  std::function<void()> run;
};

struct ListingHelperPool::State {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Task> tasks;

  void HelperLoop() {
    for (;;) {
      Task task;
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [this] { return !tasks.empty(); });
        task = std::move(tasks.front());
        tasks.pop_front();
      }
      task.run();
      task.batch->TaskEnded();
    }
  }

  // Takes a task of `batch` off the queue; false when none is left.
  bool TakeTaskOf(const std::shared_ptr<BatchState>& batch, Task& task) {
    std::lock_guard lock(mutex);
    const auto it = std::find_if(tasks.begin(), tasks.end(),
                                 [&](const Task& queued) { return queued.batch == batch; });
    if (it == tasks.end()) return false;
    task = std::move(*it);
    tasks.erase(it);
    return true;
  }
};

ListingHelperPool& ListingHelperPool::Instance() {
  // Never destroyed: scan workers may still list while the process exits.
  static ListingHelperPool* const pool = new ListingHelperPool(
      std::clamp(std::thread::hardware_concurrency(), 2u, kMaxHelpers + 1) - 1);
  return *pool;
}

ListingHelperPool::ListingHelperPool(unsigned helper_count) : state_(new State) {
  for (unsigned i = 0; i < helper_count; ++i) {
    std::thread([state = state_, i] {
      ConfigureBackgroundThread("Tamsek list helper " + std::to_string(i),
                                "tamsek-list-" + std::to_string(i));
      state->HelperLoop();
    }).detach();
  }
}

void ListingHelperPool::Batch::Add(std::function<void()> task) {
  if (!state_) state_ = std::make_shared<BatchState>();
  State& pool = *Instance().state_;
  {
    std::lock_guard lock(pool.mutex);
    pool.tasks.push_back({state_, std::move(task)});
  }
  ++added_;
  pool.wake.notify_one();
}

void ListingHelperPool::Batch::Wait() {
  if (!state_) return;
  State& pool = *Instance().state_;
  Task task;
  while (pool.TakeTaskOf(state_, task)) {
    task.run();
    state_->TaskEnded();
  }
  // Tasks the helpers took may still be running.
  for (size_t done = state_->done.load(std::memory_order_acquire); done != added_;
       done = state_->done.load(std::memory_order_acquire)) {
    state_->done.wait(done, std::memory_order_acquire);
  }
}

}  // namespace tamsek
