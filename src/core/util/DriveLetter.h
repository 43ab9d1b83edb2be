#pragma once

#include <string_view>

namespace tamsek {

// Whether `path` begins with a Windows drive designator: an ASCII letter and a colon ("C:").
// The rules for Windows paths are plain code on every system, so this is too.
inline constexpr bool StartsWithDriveLetter(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

}  // namespace tamsek
