/*
 * Turns a failure into a text record, appends it to the log file and then echoes it to standard
 * error. Control enters through the terminate hook, through a direct log call or through the
 * report of an unobserved task, and all three meet in LogFatal. There the record is built in
 * memory by walking the chain of inner failures, then written under the lock. The entry points
 * swallow their own exceptions, so a failing log never replaces the failure being reported. The
 * hooks take the log path as it stands at installation, so a different path has to be set before
 * that.
 */
#include "Diagnostics/CrashLogger.h"

#include <cxxabi.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <chrono>
#include <mutex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "Configuration/AppPaths.h"
#include "Diagnostics/AggregateError.h"
#include "Diagnostics/FatalSignalHandler.h"
#include "Diagnostics/RoundTripTime.h"
#include "Diagnostics/TypeNames.h"
#include "platform/LineTerminator.h"
#include "platform/PlatformShellException.h"
#include "platform/StandardStreams.h"
#include "util/TracedError.h"

namespace tamsek {
namespace {

constexpr std::string_view kRule = "========================================";
constexpr std::string_view kUnhandledContext = "AppDomain.UnhandledException";
constexpr std::string_view kUnobservedContext = "TaskScheduler.UnobservedTaskException";

// Serialises the appends to the log file; the program's only lock.
std::mutex& LogLock() {
  static std::mutex lock;
  return lock;
}

// The default path is computed on the first call, whichever of LogPath and SetLogPath makes it;
// later calls return the same stored string.
QString& LogPathStorage() {
  static QString path = AppPaths::CrashLogPath();
  return path;
}

std::terminate_handler g_previous_terminate = nullptr;

// What the crash log shows of one failure.
struct FailureView {
  std::string type_name;
  std::string message;
  std::string stack_trace;
  bool is_aggregate = false;
  std::vector<std::exception_ptr> members;  // of an aggregate
  std::exception_ptr inner;                 // of any other failure
};

// Works just inside a catch block, where an exception is current. It names thrown objects that
// don't derive from std::exception, for which typeid on a caught reference isn't available.
std::string CurrentExceptionTypeName() {
  const std::type_info* type = abi::__cxa_current_exception_type();
  return type != nullptr ? QualifiedTypeName(*type) : std::string("unknown");
}

// An exception_ptr can't be read directly, so the failure is thrown again and sorted by the catch
// clauses. The view holds copies of the texts and shares ownership of inner failures, so it stays
// valid after the catch block ends. The failure must not be null.
FailureView Inspect(const std::exception_ptr& failure) {
  FailureView view;
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    view.type_name = QualifiedTypeName(typeid(error));
    view.message = error.what();
    if (const auto* traced = dynamic_cast<const TracedError*>(&error)) {
      view.stack_trace = traced->StackTrace();
    }
    // The order decides which link is followed: an aggregate shows its members even if it also
    // carries a nested exception, and a nested exception wins over the underlying error of a shell
    // exception.
    if (const auto* aggregate = dynamic_cast<const AggregateError*>(&error)) {
      view.is_aggregate = true;
      view.members = aggregate->InnerErrors();
    } else if (const auto* nested = dynamic_cast<const std::nested_exception*>(&error)) {
      view.inner = nested->nested_ptr();
    } else if (const auto* shell = dynamic_cast<const PlatformShellException*>(&error)) {
      view.inner = shell->UnderlyingError();
    }
  } catch (const std::nested_exception& nested) {
    // Reached by a nested exception whose thrown type is not a std::exception, for example an int
    // wrapper class thrown with std::throw_with_nested. It has no text, so the message stays
    // empty, but the chain goes on.
    view.type_name = CurrentExceptionTypeName();
    view.inner = nested.nested_ptr();
  } catch (...) {
    view.type_name = CurrentExceptionTypeName();
  }
  return view;
}

void AppendLine(std::string& builder, std::string_view indent, std::string_view text) {
  builder.append(indent).append(text).append(kLineTerminator);
}

void AppendStackTrace(std::string& builder, std::string_view indent, std::string_view trace) {
  // Splits the trace at each line feed so that every line gets the indent and the platform's
  // terminator. "a\r\nb" gives the lines "a" and "b"; a trace that ends in a line feed gives one
  // empty last line.
  for (size_t start = 0;;) {
    const size_t end = trace.find('\n', start);
    std::string_view piece = trace.substr(start, end == std::string_view::npos ? end : end - start);
    while (piece.ends_with('\r')) piece.remove_suffix(1);
    AppendLine(builder, indent, piece);
    if (end == std::string_view::npos) return;
    start = end + 1;
  }
}

// The local time now and the offset of local time from UTC at that moment.
std::string LocalTimeNow() {
  const auto ticks_since_epoch =
      std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10000000>>>(
          std::chrono::system_clock::now().time_since_epoch())
          .count();
  // A tick is 100 nanoseconds, so ten million make a second: 15000000 ticks split into 1 second
  // and 5000000 ticks.
  const int64_t seconds = ticks_since_epoch / 10000000;
  const auto ticks = static_cast<int32_t>(ticks_since_epoch % 10000000);
  // The offset is asked for this very instant, so a change to or from daylight saving time while
  // the program runs is respected.
  const int32_t offset = QDateTime::fromSecsSinceEpoch(seconds).offsetFromUtc();
  std::string text(kRoundTripTimeLength, '\0');
  FormatRoundTripTime(seconds, ticks, offset, text.data());
  return text;
}

std::string BuildRecord(std::string_view context, const std::exception_ptr& failure) {
  std::string record;
  AppendLine(record, {}, kRule);
  AppendLine(record, {}, "[" + LocalTimeNow() + "] " + std::string(context));
  AppendLine(record, {}, kRule);
  CrashLogger::WriteException(record, failure, 0);
  // The empty line sets this record apart from the next one appended.
  AppendLine(record, {}, {});
  return record;
}

// The lock covers opening, writing and flushing, so records from several threads don't mix. A
// short write or a failed flush counts as failure, and the caller then skips the echo.
bool AppendToFile(const QString& path, const std::string& record) {
  const std::lock_guard lock(LogLock());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
  const auto size = static_cast<qint64>(record.size());
  return file.write(record.data(), size) == size && file.flush();
}

void EchoToStandardError(const std::string& text) {
  // The record is already in the file at this point, so a broken standard error is no reason to
  // fail.
  try {
    WriteToStandardError(text);
  } catch (...) {
  }
}

// Tells whether the thrown object derives from std::exception; OnTerminate passes just those to
// LogFatal. The pointer must not be null, which the caller checks first.
bool IsErrorObject(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception&) {
    return true;
  } catch (...) {
    return false;
  }
}

[[noreturn]] void OnTerminate() {
  try {
    // Null when std::terminate was called with no exception in flight, for example by destroying a
    // joinable thread.
    const std::exception_ptr failure = std::current_exception();
    if (failure && IsErrorObject(failure)) CrashLogger::LogFatal(kUnhandledContext, failure);
  } catch (...) {
  }
  // Has to come before the abort: SIGABRT reaches the fatal-signal handler, which writes nothing
  // once this flag is set.
  FatalSignalHandler::MarkRecorded();
  // The standard library's own handler reports the failure once more and aborts.
  if (g_previous_terminate != nullptr) g_previous_terminate();
  // Covers a missing previous handler and one that returns, since a terminate handler must not
  // return.
  std::abort();
}

}  // namespace

void CrashLogger::Install() {
  static std::atomic<bool> installed{false};
  // The exchange lets one call through. A second installation would store OnTerminate as its own
  // previous handler and recurse on termination.
  if (installed.exchange(true)) return;
  try {
    const QString path = LogPath();
    const int32_t offset = QDateTime::currentDateTime().offsetFromUtc();
    FatalSignalHandler::Install(QFile::encodeName(path).toStdString(), kUnhandledContext, offset);
    g_previous_terminate = std::set_terminate(OnTerminate);
  } catch (...) {
  }
}

void CrashLogger::LogFatal(std::string_view context, std::exception_ptr failure) {
  if (!failure) return;
  try {
    const QString path = LogPath();
    // With an empty path or a folder that can't be created nothing is written, not even to
    // standard error. An existing folder counts as success.
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath())) return;
    // Built before the lock is taken, so symbol lookup and formatting don't hold up other threads.
    const std::string record = BuildRecord(context, failure);
    if (!AppendToFile(path, record)) return;
    EchoToStandardError(record + std::string(kLineTerminator));
    EchoToStandardError("(crash log: " + path.toStdString() + ")" + std::string(kLineTerminator));
  } catch (...) {
  }
}

void CrashLogger::ReportUnobserved(std::exception_ptr failure) {
  if (!failure) return;
  try {
    // The record therefore shows the aggregate at depth 0 and the task's own failure below it at
    // depth 1, indented by two spaces.
    LogFatal(kUnobservedContext, std::make_exception_ptr(AggregateError({std::move(failure)})));
  } catch (...) {
  }
}

// Recurses into inner failures, one depth further each time. The marker lines keep the parent's
// indent: at depth 1 the marker has two spaces and the block below it four.
void CrashLogger::WriteException(std::string& builder, const std::exception_ptr& failure,
                                 int depth) {
  if (!failure) return;
  const std::string indent(static_cast<size_t>(2 * depth), ' ');
  const FailureView view = Inspect(failure);
  AppendLine(builder, indent, view.type_name + ": " + view.message);
  if (!view.stack_trace.empty()) AppendStackTrace(builder, indent, view.stack_trace);
  if (view.is_aggregate) {
    for (const std::exception_ptr& member : view.members) {
      // An empty member is passed over before its marker is written, so no marker stands without a
      // block.
      if (!member) continue;
      AppendLine(builder, indent, "--- aggregate inner ---");
      WriteException(builder, member, depth + 1);
    }
  } else if (view.inner) {
    AppendLine(builder, indent, "--- inner ---");
    WriteException(builder, view.inner, depth + 1);
  }
}

QString CrashLogger::LogPath() { return LogPathStorage(); }

void CrashLogger::SetLogPath(const QString& path) { LogPathStorage() = path; }

}  // namespace tamsek
