#include "Services/ThreadHandOver.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <deque>
#include <mutex>
#include <utility>

#include "Services/WorkerThreads.h"

namespace tamsek {
namespace {

class HandOverQueue {
 public:
  void Push(std::function<void()> work) {
    const std::lock_guard lock(mutex_);
    work_.push_back(std::move(work));
  }

  // The oldest work, or none when another call has taken it already.
  std::function<void()> Pop() {
    const std::lock_guard lock(mutex_);
    if (work_.empty()) return {};
    std::function<void()> work = std::move(work_.front());
    work_.pop_front();
    return work;
  }

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> work_;
};

// Never destroyed: a pool thread may still hand over work while the program's statics go.
HandOverQueue& ToApplicationThread() {
  static auto* const queue = new HandOverQueue;
  return *queue;
}

// Never destroyed either, for the same reason; its threads are joined when the application
// object goes.
WorkerThreads& Workers() {
  static auto* const workers = new WorkerThreads;
  return *workers;
}

// Each handed work gets one of these calls, so each call runs one work.
void RunNext(HandOverQueue& queue) {
  if (std::function<void()> work = queue.Pop()) work();
}

// The workers end with each application object, as Qt's global pool does: after the object has
// been taken down, so that work ending meanwhile finds no application and drops its answer, and
// before the program's statics go.
void JoinWorkersWithTheApplication() {
  QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] { Workers().JoinAll(); });
}
Q_COREAPP_STARTUP_FUNCTION(JoinWorkersWithTheApplication)

// Posts the call that runs the next work handed to the application thread. The call carries no
// data: all that Qt's event queue orders under its own lock is Qt's own event.
// Once the application object is gone (at exit) there is no thread to run it: the work is dropped.
[[gnu::noinline]] void PostRunNextCall() {
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr) return;
  QMetaObject::invokeMethod(
      application, [] { RunNext(ToApplicationThread()); }, Qt::QueuedConnection);
}

// Only calls PostRunNextCall. ThreadSanitizer names a frame by the call it makes into the next
// one, so a report whose stack holds this frame happened inside that posting: tests/tsan.supp
// names it. Both stay out of line to keep the frame.
[[gnu::noinline]] void WakeApplicationThread() { PostRunNextCall(); }

}  // namespace

void PostToApplicationThread(std::function<void()> action) {
  ToApplicationThread().Push(std::move(action));
  WakeApplicationThread();
}

void StartOnThreadPool(std::function<void()> task) { Workers().Start(std::move(task)); }

void WaitForThreadPoolWork() { Workers().WaitUntilIdle(); }

}  // namespace tamsek
