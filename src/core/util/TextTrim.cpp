/*
 * Trims Unicode white space from both ends of UTF-8 text by decoding one character at a time,
 * forwards from the start and then backwards from the end. The result is a view into the caller's
 * text.
 */
#include "util/TextTrim.h"

#include "util/Utf16Text.h"

namespace tamsek {

bool IsUnicodeWhitespace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

std::string_view TrimUnicodeWhitespace(std::string_view text) {
  size_t begin = 0;
  while (begin < text.size()) {
    size_t next = begin;
    if (!IsUnicodeWhitespace(DecodeUtf8(text, next))) break;
    begin = next;
  }
  size_t end = text.size();
  while (end > begin) {
    // The last character starts at the last byte that is no continuation byte.
    size_t start = end - 1;
    while (start > begin && end - start < 4 &&
           (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
      --start;
    }
    size_t next = start;
    // A blank followed by a stray 0x80 decodes as white space but stops short of the end, so both
    // stay.
    if (!IsUnicodeWhitespace(DecodeUtf8(text, next)) || next != end) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

}  // namespace tamsek
