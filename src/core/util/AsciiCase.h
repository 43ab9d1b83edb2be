#pragma once

#include <algorithm>
#include <string_view>

namespace tamsek {

// Case folding for the comparisons that ignore case (file-system type names, Windows paths):
// ASCII letters only, so multi-byte UTF-8 sequences compare byte by byte.
inline constexpr char AsciiToUpper(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }

inline constexpr bool AsciiEqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return AsciiToUpper(x) == AsciiToUpper(y);
         });
}

inline constexpr bool AsciiStartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         AsciiEqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

// Ordinal order of the upper-cased bytes.
inline bool AsciiLessIgnoreCase(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(AsciiToUpper(x)) <
           static_cast<unsigned char>(AsciiToUpper(y));
  });
}

}  // namespace tamsek
