#include "Services/ShellCall.h"

#include <utility>

#include "Services/ApplicationThreadPromise.h"

namespace tamsek {

QFuture<void> CallShell(const std::function<void(IPlatformShell::Completion)>& start) {
  const ApplicationThreadPromise<void> promise;
  QFuture<void> done = promise.Future();
  start([promise](std::exception_ptr error) {
    if (error) {
      promise.Fail(std::move(error));
    } else {
      promise.Finish();
    }
  });
  return done;
}

}  // namespace tamsek
