/*
 * Runs a stored action on a repeating Qt timer: the constructor checks the thread and wires the
 * timer, while Start and Dispose only switch it on and off.
 */
#include "Services/DispatcherCoalescer.h"

#include <QCoreApplication>
#include <QThread>
#include <stdexcept>
#include <utility>

namespace tamsek {
namespace {

QThread* MainThread() {
  QCoreApplication* application = QCoreApplication::instance();
  return application ? application->thread() : nullptr;
}

}  // namespace

DispatcherCoalescer::DispatcherCoalescer(std::chrono::milliseconds interval,
                                         std::function<void()> action)
    : action_(std::move(action)) {
  QThread* main_thread = MainThread();
  if (main_thread == nullptr || QThread::currentThread() != main_thread) {
    throw std::logic_error("No UI dispatcher on this thread for a refresh timer");
  }
  timer_.setInterval(interval);
  // Capturing this is sound because timer_ is a member and cannot fire after the object is gone.
  QObject::connect(&timer_, &QTimer::timeout, [this] { action_(); });
}

void DispatcherCoalescer::Start() { timer_.start(); }

void DispatcherCoalescer::Dispose() { timer_.stop(); }

}  // namespace tamsek
