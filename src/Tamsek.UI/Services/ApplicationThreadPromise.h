#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QPromise>
#include <QThread>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

#include "Services/ThreadHandOver.h"

namespace tamsek {

// A future made on the application thread and fulfilled there, from work that ends on any
// thread. The result or failure crosses threads through PostToApplicationThread, so the QPromise
// is only ever touched on the application thread: a QPromise fulfilled on another thread hands
// its result over under a lock inside Qt, an ordering ThreadSanitizer cannot see.
template <typename T>
class ApplicationThreadPromise {
 public:
  // On the application thread.
  ApplicationThreadPromise()
      : holder_(std::make_shared<Holder>(Holder{std::make_shared<QPromise<T>>()})) {
    holder_->promise->start();
  }

  // On the application thread, before the work is handed on.
  QFuture<T> Future() const { return holder_->promise->future(); }

  // From any thread, with the result (none for a future of void). Only the first Finish or Fail
  // counts; they must not race each other.
  template <typename... Result>
  void Finish(Result&&... result) const {
    std::shared_ptr<QPromise<T>> taken = Take();
    if (!taken) return;
    Settle([promise = std::move(taken), ... result = std::forward<Result>(result)]() mutable {
      if constexpr (sizeof...(result) > 0) promise->addResult(std::move(result)...);
      promise->finish();
    });
  }

  // From any thread, with what failed, instead of Finish.
  void Fail(std::exception_ptr error) const {
    std::shared_ptr<QPromise<T>> taken = Take();
    if (!taken) return;
    Settle([promise = std::move(taken), error = std::move(error)] {
      promise->setException(error);
      promise->finish();
    });
  }

 private:
  // Copies of this object may be dropped on any thread; taking the promise out of the shared
  // holder leaves its last reference with the posted work, on the application thread.
  struct Holder {
    std::shared_ptr<QPromise<T>> promise;
  };

  // At once on the application thread, so that an answer given there ends the future before the
  // call returns, as a plain QPromise would; from any other thread through the hand-over.
  // Once the application object is gone (its end waits for the pool's last work) nobody awaits
  // the future any more, and the action is dropped.
  template <typename Action>
  static void Settle(Action action) {
    const QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) return;
    if (QThread::currentThread() == application->thread()) {
      action();
    } else {
      PostToApplicationThread(std::move(action));
    }
  }

  std::shared_ptr<QPromise<T>> Take() const { return std::exchange(holder_->promise, nullptr); }

  std::shared_ptr<Holder> holder_;
};

// Runs `work` on one of the application's worker threads; the future, awaited on the application
// thread, ends with its result or rethrows what it threw.
template <typename Work>
QFuture<std::invoke_result_t<Work&>> RunOnThreadPool(Work work) {
  using Result = std::invoke_result_t<Work&>;
  const ApplicationThreadPromise<Result> promise;
  QFuture<Result> future = promise.Future();
  StartOnThreadPool([promise, work = std::move(work)]() mutable {
    try {
      if constexpr (std::is_void_v<Result>) {
        work();
        promise.Finish();
      } else {
        promise.Finish(work());
      }
    } catch (...) {
      promise.Fail(std::current_exception());
    }
  });
  return future;
}

}  // namespace tamsek
