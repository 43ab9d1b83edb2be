#pragma once

#include <QPointer>
#include <functional>

namespace tamsek {

// Hands work between the UI thread and the global thread pool, in the order it was handed.
//
// The work travels in queues of this file under a std::mutex; through Qt's own queues (its event
// queue, the thread pool's run queue) goes only a call that carries no data. Qt orders those
// queues with locks inside Qt, which is not built with ThreadSanitizer, so data carried in them
// looks unordered to it; the mutex here makes the same hand-over one it can check.

// Runs `action` on the application object's thread.
void PostToApplicationThread(std::function<void()> action);

// Runs `task` on a thread of the global thread pool.
void StartOnThreadPool(std::function<void()> task);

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
