#pragma once

#include <QTimer>
#include <chrono>
#include <functional>

namespace tamsek {

// A timer on the UI thread that runs one action per tick, however many changes came in between;
// the action decides whether there is anything to do. It must be made on the application's main
// thread: without a QCoreApplication, or on another thread, construction throws
// std::logic_error, since no tick would ever arrive.
class DispatcherCoalescer final {
 public:
  DispatcherCoalescer(std::chrono::milliseconds interval, std::function<void()> action);
  DispatcherCoalescer(const DispatcherCoalescer&) = delete;
  DispatcherCoalescer& operator=(const DispatcherCoalescer&) = delete;

  // The timer does not run until Start.
  void Start();
  // Stops the timer; no tick runs afterwards.
  void Dispose();

  bool IsRunning() const { return timer_.isActive(); }

 private:
  std::function<void()> action_;
  QTimer timer_;
};

}  // namespace tamsek
