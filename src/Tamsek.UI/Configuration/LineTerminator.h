#pragma once

#include <string_view>

namespace tamsek {

// The line terminator of the text files the program writes (settings file, crash log).
#ifdef _WIN32
inline constexpr std::string_view kLineTerminator = "\r\n";
#else
inline constexpr std::string_view kLineTerminator = "\n";
#endif

}  // namespace tamsek
