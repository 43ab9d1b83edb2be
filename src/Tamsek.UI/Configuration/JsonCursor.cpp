/*
 * Walks JSON text with one forward-moving offset: the token readers skip leading whitespace,
 * consume their token and leave the offset just past it, or throw JsonFormatError naming the
 * offset. The TryConsume methods answer false instead, so callers can test alternatives in turn.
 * SkipValue combines these readers to step over a whole value, checking its syntax without keeping
 * it.
 */
#include "Configuration/JsonCursor.h"

#include "util/Utf16Text.h"

namespace tamsek {
namespace {

bool IsJsonWhitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

char JsonCursor::PeekAfterWhitespace() {
  while (at_ < text_.size() && IsJsonWhitespace(text_[at_])) ++at_;
  return at_ < text_.size() ? text_[at_] : '\0';
}

void JsonCursor::Fail(std::string_view what) const {
  throw JsonFormatError(std::string(what) + " at offset " + std::to_string(at_));
}

bool JsonCursor::TryConsume(char c) {
  // The bounds test keeps the '\0' that PeekAfterWhitespace returns at the end from matching a
  // request for that very character.
  if (PeekAfterWhitespace() != c || at_ >= text_.size()) return false;
  ++at_;
  return true;
}

void JsonCursor::Expect(char c) {
  if (!TryConsume(c)) Fail(std::string("expected '") + c + "'");
}

bool JsonCursor::TryConsumeLiteral(std::string_view literal) {
  PeekAfterWhitespace();
  // Only a prefix is compared, so "nullx" consumes "null" and leaves the x to the next read. On
  // false, the whitespace stays skipped.
  if (text_.substr(at_, literal.size()) != literal) return false;
  at_ += literal.size();
  return true;
}

bool JsonCursor::TryConsumeNull() { return TryConsumeLiteral("null"); }

bool JsonCursor::ReadBool() {
  if (TryConsumeLiteral("true")) return true;
  if (TryConsumeLiteral("false")) return false;
  Fail("expected true or false");
}

unsigned JsonCursor::ReadHexQuad() {
  unsigned value = 0;
  for (int i = 0; i < 4; ++i, ++at_) {
    if (at_ >= text_.size()) Fail("truncated \\u escape");
    const char c = text_[at_];
    unsigned digit = 0;
    if (IsDigit(c)) {
      digit = static_cast<unsigned>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      Fail("bad \\u escape");
    }
    // Four digits give at most 0xFFFF; "00e9" builds up as 0, 0, 14, 233.
    value = value * 16 + digit;
  }
  return value;
}

void JsonCursor::ReadEscape(std::string& out) {
  if (at_ >= text_.size()) Fail("truncated escape");
  const char kind = text_[at_++];
  switch (kind) {
    case '"':
    case '\\':
    case '/':
      out.push_back(kind);
      return;
    case 'b':
      out.push_back('\b');
      return;
    case 'f':
      out.push_back('\f');
      return;
    case 'n':
      out.push_back('\n');
      return;
    case 'r':
      out.push_back('\r');
      return;
    case 't':
      out.push_back('\t');
      return;
    case 'u':
      break;
    default:
      Fail("bad escape");
  }
  unsigned code_point = ReadHexQuad();
  if (code_point >= 0xDC00 && code_point <= 0xDFFF) Fail("lone low surrogate");
  if (code_point >= 0xD800 && code_point <= 0xDBFF) {
    if (text_.substr(at_, 2) != "\\u") Fail("lone high surrogate");
    at_ += 2;
    const unsigned low = ReadHexQuad();
    if (low < 0xDC00 || low > 0xDFFF) Fail("lone high surrogate");
    code_point = 0x10000 + ((code_point - 0xD800) << 10) + (low - 0xDC00);
  }
  AppendUtf8(out, code_point);
}

std::string JsonCursor::ReadString() {
  Expect('"');
  std::string value;
  for (;;) {
    if (at_ >= text_.size()) Fail("unterminated string");
    const char c = text_[at_++];
    if (c == '"') return value;
    if (c == '\\') {
      ReadEscape(value);
    } else if (static_cast<unsigned char>(c) < 0x20) {
      // The cast matters where char is signed: UTF-8 bytes from 0x80 up would otherwise be
      // negative and be refused as control characters.
      Fail("control character in string");
    } else {
      value.push_back(c);
    }
  }
}

size_t JsonCursor::SkipDigits() {
  const size_t start = at_;
  while (at_ < text_.size() && IsDigit(text_[at_])) ++at_;
  return at_ - start;
}

std::string_view JsonCursor::ReadNumber() {
  PeekAfterWhitespace();
  const size_t start = at_;
  if (at_ < text_.size() && text_[at_] == '-') ++at_;
  const size_t integer_start = at_;
  const size_t integer_digits = SkipDigits();
  if (integer_digits == 0) Fail("expected a number");
  // A single 0 is a valid integer part, so "0.5" passes and "05" fails.
  if (integer_digits > 1 && text_[integer_start] == '0') Fail("leading zero");
  if (at_ < text_.size() && text_[at_] == '.') {
    ++at_;
    if (SkipDigits() == 0) Fail("expected a digit after the point");
  }
  if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
    ++at_;
    if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
    if (SkipDigits() == 0) Fail("expected an exponent");
  }
  // This is a view of the number's characters, not a converted value; it must not outlive the text
  // behind it.
  return text_.substr(start, at_ - start);
}

void JsonCursor::SkipValue(int depth) {
  const char next = PeekAfterWhitespace();
  if (next == '{' || next == '[') {
    // Checked only for containers, so a scalar may still sit at kMaxDepth. The limit bounds the
    // recursion, and with it the stack that nested input can use.
    if (depth >= kMaxDepth) Fail("nested too deeply");
    ++at_;
    const char close = next == '{' ? '}' : ']';
    // Only an empty container may close here. Later each comma demands another element, so "[1,]"
    // fails at the bracket.
    if (TryConsume(close)) return;
    do {
      if (close == '}') {
        ReadString();
        Expect(':');
      }
      SkipValue(depth + 1);
    } while (TryConsume(','));
    Expect(close);
  } else if (next == '"') {
    ReadString();
  } else if (next == '-' || IsDigit(next)) {
    ReadNumber();
  } else if (!TryConsumeNull() && !TryConsumeLiteral("true") && !TryConsumeLiteral("false")) {
    Fail("expected a value");
  }
}

// Meant for after the top-level value: trailing whitespace passes, while "{} x" fails at the x.
void JsonCursor::ExpectEnd() {
  PeekAfterWhitespace();
  if (at_ < text_.size()) Fail("text after the value");
}

}  // namespace tamsek
