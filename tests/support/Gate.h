#pragma once

#include <coroutine>
#include <utility>

namespace tamsek::testing {

// Something an operation waits for until the test opens it; opening resumes the waiting
// operation at once, on the test's thread.
class Gate {
 public:
  // What `co_await` takes (QCoro copies it): it parks the waiting coroutine in the gate.
  struct Awaiter {
    Gate* gate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) noexcept { gate->waiting_ = waiting; }
    void await_resume() const noexcept {}
  };

  Awaiter Wait() { return Awaiter{this}; }
  bool IsWaiting() const { return static_cast<bool>(waiting_); }
  void Open() { std::exchange(waiting_, nullptr).resume(); }

 private:
  std::coroutine_handle<> waiting_;
};

}  // namespace tamsek::testing
