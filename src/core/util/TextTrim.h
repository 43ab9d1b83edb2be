#pragma once

#include <string_view>

namespace tamsek {

// The text without the ASCII white space (blank, tab, CR, LF, VT, FF) at both ends.
inline std::string_view TrimAsciiWhitespace(std::string_view text) {
  constexpr std::string_view kWhitespace = " \t\r\n\v\f";
  size_t first = text.find_first_not_of(kWhitespace);
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(kWhitespace);
  return text.substr(first, last - first + 1);
}

// Whether a code point is Unicode white space (the characters of the categories Zs, Zl and Zp,
// and the controls TAB to CR and NEL).
bool IsUnicodeWhitespace(char32_t c);

// The UTF-8 text without the Unicode white space at both ends. Bytes that are no valid UTF-8
// are kept.
std::string_view TrimUnicodeWhitespace(std::string_view text);

}  // namespace tamsek
