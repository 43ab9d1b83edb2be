#pragma once

#include <string>
#include <string_view>

namespace tamsek {

// The platform's separator: paths are byte strings as the system gives them (UTF-8 on Windows).
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

inline bool IsPathSeparator(char c) {
#ifdef _WIN32
  return c == '\\' || c == '/';
#else
  return c == '/';
#endif
}

// The platform's path join: a separator goes between the two parts unless the first already ends
// with one (or is empty).
inline std::string JoinPath(std::string_view first, std::string_view second) {
  std::string joined;
  joined.reserve(first.size() + second.size() + 1);
  joined.append(first);
  if (!first.empty() && !IsPathSeparator(first.back())) joined.push_back(kPathSeparator);
  joined.append(second);
  return joined;
}

}  // namespace tamsek
