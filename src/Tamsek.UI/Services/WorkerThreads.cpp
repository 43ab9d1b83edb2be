#include "Services/WorkerThreads.h"

#include <utility>

namespace tamsek {

void WorkerThreads::Start(std::function<void()> work) {
  const std::lock_guard lock(mutex_);
  works_.push_back(std::move(work));
  // Each waiting thread takes one work: a work beyond them gets a thread of its own.
  if (works_.size() > waiting_threads_) {
    threads_.emplace_back([this] { Work(); });
  } else {
    work_handed_.notify_one();
  }
}

void WorkerThreads::WaitUntilIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return works_.empty() && running_works_ == 0; });
}

void WorkerThreads::JoinAll() {
  std::unique_lock lock(mutex_);
  ending_ = true;
  work_handed_.notify_all();
  // A work still running may start another, and with it a thread: joined here too.
  while (!threads_.empty()) {
    std::thread thread = std::move(threads_.back());
    threads_.pop_back();
    lock.unlock();
    thread.join();
    lock.lock();
  }
  ending_ = false;
}

void WorkerThreads::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!works_.empty()) {
      std::function<void()> work = std::move(works_.front());
      works_.pop_front();
      ++running_works_;
      lock.unlock();
      work();
      // What the work holds goes before the next one is taken, outside the lock.
      work = nullptr;
      lock.lock();
      if (--running_works_ == 0 && works_.empty()) idle_.notify_all();
    } else if (ending_) {
      return;
    } else {
      ++waiting_threads_;
      work_handed_.wait(lock);
      --waiting_threads_;
    }
  }
}

}  // namespace tamsek
