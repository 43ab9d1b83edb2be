/*
 * Encodes single code points as UTF-8 and decodes them again. The decoder takes the sequence
 * length and the allowed second byte from the lead byte, then checks the remaining bytes. Each
 * call moves the position by at least one byte, even on malformed input, so a loop over a text
 * ends.
 */
#include "util/Utf16Text.h"

namespace tamsek {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

// The limits are what 7, 11 and 16 payload bits can hold. U+20AC needs 14 bits and becomes E2 82
// AC.
void AppendUtf8(std::string& out, char32_t code_point) {
  if (code_point < 0x80) {
    out.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

// The position must be below the text's size, because the lead byte is read before any length
// check.
char32_t DecodeUtf8(std::string_view text, size_t& position) {
  const auto byte = [&](size_t index) { return static_cast<unsigned char>(text[index]); };
  const unsigned char lead = byte(position);
  size_t length = 0;
  char32_t code_point = 0;
  // The smallest and largest second byte each lead allows; this rules out overlong forms and
  // values above U+10FFFF. Encoded surrogates (ED A0..BF) are accepted: they are the generalised
  // form of a lone surrogate.
  unsigned char second_min = 0x80;
  unsigned char second_max = 0xBF;
  if (lead < 0x80) {
    ++position;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code_point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code_point = lead & 0x0F;
    if (lead == 0xE0) second_min = 0xA0;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code_point = lead & 0x07;
    if (lead == 0xF0) second_min = 0x90;
    if (lead == 0xF4) second_max = 0x8F;
  } else {
    ++position;
    return kReplacement;
  }
  // The length test comes first, so the second byte is read only when the whole sequence fits.
  if (position + length > text.size() || byte(position + 1) < second_min ||
      byte(position + 1) > second_max) {
    ++position;
    return kReplacement;
  }
  // For E2 82 AC the value grows from 0x2 to 0x82 to 0x20AC. The position is still at the lead
  // byte here, so a failure gives up that byte alone and the next call starts at the byte after
  // it.
  for (size_t i = 1; i < length; ++i) {
    if (!IsContinuation(byte(position + i))) {
      ++position;
      return kReplacement;
    }
    code_point = (code_point << 6) | (byte(position + i) & 0x3F);
  }
  position += length;
  return code_point;
}

}  // namespace tamsek
