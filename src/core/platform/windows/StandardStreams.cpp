#include "platform/StandardStreams.h"

#include <cstdio>

namespace tamsek {

// Windows has no SIGPIPE: a write to a closed pipe fails and is ignored.
void WriteToStandardError(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace tamsek
