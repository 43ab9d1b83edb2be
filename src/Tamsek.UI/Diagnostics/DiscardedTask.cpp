#include "Diagnostics/DiscardedTask.h"

#include <exception>
#include <utility>

#include "Diagnostics/CrashLogger.h"

namespace tamsek {
namespace {

// No UBSan instrumentation here: clang 14 cannot emit it for a coroutine that catches.
__attribute__((no_sanitize("undefined"))) QCoro::Task<> Observe(QCoro::Task<> task) {
  try {
    co_await std::move(task);
  } catch (...) {
    CrashLogger::ReportUnobserved(std::current_exception());
  }
}

}  // namespace

void RunDiscarded(QCoro::Task<> task) { Observe(std::move(task)); }

}  // namespace tamsek
