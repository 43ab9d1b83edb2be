#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tamsek {

// UTF-8 <-> UTF-16 for the Windows API boundary, where paths are UTF-8 byte strings inside the
// program and UTF-16 at the system calls. Windows names may hold unpaired surrogates; those are
// carried as their generalised three-byte form (WTF-8), so every name the system lists converts
// back to the very name it came from. Templates over the code unit, so that char16_t (tests on
// every system) and Windows' 16-bit wchar_t both convert without casts.

// Appends the UTF-8 form of one code point (a lone surrogate included) to `out`.
void AppendUtf8(std::string& out, char32_t code_point);
// Decodes the code point at `position` and moves past it. A malformed sequence gives U+FFFD and
// moves past one byte.
char32_t DecodeUtf8(std::string_view text, size_t& position);

template <typename CodeUnit>
std::string Utf16ToUtf8(std::basic_string_view<CodeUnit> text) {
  static_assert(sizeof(CodeUnit) == 2, "UTF-16 code units are 16 bits wide");
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t unit = static_cast<uint16_t>(text[i]);
    if (unit < 0x80) {
      out.push_back(static_cast<char>(unit));
      continue;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size()) {
      const char32_t next = static_cast<uint16_t>(text[i + 1]);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        unit = 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00);
        ++i;
      }
    }
    AppendUtf8(out, unit);
  }
  return out;
}

template <typename CodeUnit>
std::basic_string<CodeUnit> Utf8ToUtf16(std::string_view text) {
  static_assert(sizeof(CodeUnit) == 2, "UTF-16 code units are 16 bits wide");
  std::basic_string<CodeUnit> out;
  out.reserve(text.size());
  size_t position = 0;
  while (position < text.size()) {
    const char32_t code_point = DecodeUtf8(text, position);
    if (code_point < 0x10000) {
      out.push_back(static_cast<CodeUnit>(code_point));
    } else {
      const char32_t offset = code_point - 0x10000;
      out.push_back(static_cast<CodeUnit>(0xD800 + (offset >> 10)));
      out.push_back(static_cast<CodeUnit>(0xDC00 + (offset & 0x3FF)));
    }
  }
  return out;
}

}  // namespace tamsek
