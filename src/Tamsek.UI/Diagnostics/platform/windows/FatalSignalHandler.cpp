#include "Diagnostics/FatalSignalHandler.h"

namespace tamsek {

// Windows raises no POSIX signals for faults: a crash there is left to the system's own error
// reporting, and the log keeps the failures the crash logger's hooks see.
void FatalSignalHandler::Install(std::string_view, std::string_view, int32_t) {}

void FatalSignalHandler::MarkRecorded() {}

}  // namespace tamsek
