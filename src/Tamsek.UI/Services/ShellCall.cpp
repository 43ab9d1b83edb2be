/*
 * Turns a callback-style shell call into a QFuture that finishes or fails with it; the callback
 * shares ownership of the promise.
 */
#include "Services/ShellCall.h"

#include <QPromise>
#include <memory>

namespace tamsek {

QFuture<void> CallShell(const std::function<void(IPlatformShell::Completion)>& start) {
  auto promise = std::make_shared<QPromise<void>>();
  QFuture<void> done = promise->future();
  promise->start();
  start([promise](std::exception_ptr error) {
    if (error) promise->setException(error);
    promise->finish();
  });
  return done;
}

}  // namespace tamsek
