#pragma once

#include <string_view>

namespace tamsek {

// The line terminator of the text files the program writes (settings file, crash log): CR LF on
// Windows, LF elsewhere. Constant-initialised, so a signal handler may use it.
extern const std::string_view kLineTerminator;

}  // namespace tamsek
