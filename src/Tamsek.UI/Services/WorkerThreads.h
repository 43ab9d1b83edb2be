#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tamsek {

// Threads that run handed work, each work at once on a thread that is free or started for it, so
// that work that waits long (a plan being read, a shell call) never holds up the next. A thread
// that is done waits for more work until JoinAll.
//
// The work is handed over under a std::mutex and the threads are joined, orderings that
// ThreadSanitizer sees; Qt's thread pool orders its queue with Qt's own locks, which it does not.
class WorkerThreads final {
 public:
  WorkerThreads() = default;
  WorkerThreads(const WorkerThreads&) = delete;
  WorkerThreads& operator=(const WorkerThreads&) = delete;
  ~WorkerThreads() { JoinAll(); }

  // From any thread, also from a work of these threads.
  void Start(std::function<void()> work);

  // Returns once no work handed so far is waiting or running.
  void WaitUntilIdle();

  // Runs what is still handed, then ends and joins every thread; work started later gets new
  // threads. Not from a work of these threads.
  void JoinAll();

 private:
  void Work();

  std::mutex mutex_;
  std::condition_variable work_handed_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> works_;
  std::vector<std::thread> threads_;
  size_t waiting_threads_ = 0;
  size_t running_works_ = 0;
  bool ending_ = false;
};

}  // namespace tamsek
