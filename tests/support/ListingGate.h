#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>

namespace tamsek::testing {

// Holds the listing of one path on its worker until the test opens it. Open it before the scan's
// file system goes (the fixture's TearDown does).
class ListingGate {
 public:
  void Block(std::string path) {
    std::lock_guard lock(mutex_);
    blocked_ = std::move(path);
    open_ = false;
  }
  void Open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    changed_.notify_all();
  }
  // The hook for FakeFileSystem::OnList.
  void OnList(const std::string& path) {
    std::unique_lock lock(mutex_);
    if (path != blocked_) return;
    waiting_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return open_; });
  }
  bool IsWaiting() const {
    std::lock_guard lock(mutex_);
    return waiting_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::string blocked_;
  bool open_ = true;
  bool waiting_ = false;
};

}  // namespace tamsek::testing
