#pragma once

#include <QPointer>
#include <functional>

namespace tamsek {

// Hands work between the UI thread and the application's worker threads, in the order it was
// handed.
//
// The work travels in queues under a std::mutex; through Qt's event queue goes only a call that
// carries no data. Qt orders its queues with locks inside Qt, which is not built with
// ThreadSanitizer, so data carried in them looks unordered to it; the mutex here makes the same
// hand-over one it can check. For the same reason the workers are threads of our own, not Qt's
// thread pool.

// Runs `action` on the application object's thread.
void PostToApplicationThread(std::function<void()> action);

// Runs `task` on one of the application's worker threads, which end with the application object.
void StartOnThreadPool(std::function<void()> task);

// Returns once every task started so far has ended (tests settle with it between cases).
void WaitForThreadPoolWork();

// A handler to call on any thread that runs `receiver`'s `method` with a copy of its argument on
// the application thread, so that the receiver's change notifications are raised there; nothing
// runs once the receiver is gone.
template <typename Receiver, typename Argument>
std::function<void(const Argument&)> OnApplicationThread(
    Receiver* receiver, void (Receiver::*method)(const Argument&)) {
  return [receiver = QPointer<Receiver>(receiver), method](const Argument& argument) {
    PostToApplicationThread([receiver, method, argument] {
      if (receiver) (receiver.data()->*method)(argument);
    });
  };
}

}  // namespace tamsek
