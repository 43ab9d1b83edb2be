#pragma once

#include <string_view>

namespace tamsek {

// Writes `text` to standard error and flushes it. A closed pipe loses this write only: on Linux
// SIGPIPE, which would end the process, is held back on this thread while writing and a pending
// one is taken back afterwards.
void WriteToStandardError(std::string_view text);

}  // namespace tamsek
