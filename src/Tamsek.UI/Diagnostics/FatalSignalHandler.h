#pragma once

#include <cstdint>
#include <string_view>

namespace tamsek {

// On Linux, writes a crash-log record for SIGSEGV, SIGABRT, SIGBUS, SIGFPE and SIGILL, then lets
// the signal take its default action. The handler runs on an alternate stack (for the installing
// thread) and makes only async-signal-safe calls: everything it needs is prepared by Install.
class FatalSignalHandler final {
 public:
  FatalSignalHandler() = delete;

  // `log_path` is the log file in the platform's encoding. `offset_seconds` is the local offset
  // from UTC used for the record's time (fixed here: the handler cannot consult the time zone).
  static void Install(std::string_view log_path, std::string_view context, int32_t offset_seconds);

  // Called when the failure that is ending the process has already been recorded; the abort that
  // follows writes no second record.
  static void MarkRecorded();
};

}  // namespace tamsek
