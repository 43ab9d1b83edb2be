#pragma once

#include <QString>
#include <exception>
#include <string>
#include <string_view>

namespace tamsek {

// The program's only log: fatal and caught-and-kept failures are appended as records to
// crash.log in the per-user data folder and echoed to standard error. Every member is static
// and may be called from any thread; logging never fails to its caller.
class CrashLogger final {
 public:
  CrashLogger() = delete;

  // Registers the process-wide hooks: a failure escaping any thread (std::terminate) and the
  // fatal signals SIGSEGV, SIGABRT, SIGBUS, SIGFPE and SIGILL are written under
  // "AppDomain.UnhandledException", then the process ends as it would have without the hooks.
  // Call once, on the main thread, before other threads start.
  static void Install();

  // Appends one record for the failure under the context. A null failure writes nothing.
  static void LogFatal(std::string_view context, std::exception_ptr failure);

  // A failed background task whose failure nobody awaited: written under
  // "TaskScheduler.UnobservedTaskException", wrapped in an AggregateError. The failure counts as
  // observed afterwards; nothing ends the process.
  static void ReportUnobserved(std::exception_ptr failure);

  // Appends the failure's block (type, message, stack trace, inner or aggregate members) at the
  // given depth, each level indented two spaces further, lines ended by the platform terminator.
  static void WriteException(std::string& builder, const std::exception_ptr& failure, int depth);

  // The log file: fixed the first time it is asked for, unless set before.
  static QString LogPath();
  // Points the log elsewhere (tests). Call before any thread logs and before Install.
  static void SetLogPath(const QString& path);
};

}  // namespace tamsek
