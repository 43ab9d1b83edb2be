#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace tamsek {

// Thrown by JsonCursor for text that is not strict JSON.
class JsonFormatError final : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A strict reader over one JSON text (RFC 8259): no comments, no trailing commas, no literals
// other than true, false and null, the standard number grammar, at most kMaxDepth nested arrays
// and objects. Every read skips the white space before it; every failure throws JsonFormatError.
class JsonCursor final {
 public:
  static constexpr int kMaxDepth = 64;

  explicit JsonCursor(std::string_view text) : text_(text) {}

  // Consumes `c` if it is the next character.
  bool TryConsume(char c);
  void Expect(char c);
  // Consumes the literal null if it comes next.
  bool TryConsumeNull();
  bool ReadBool();
  // A string value in UTF-8, escapes decoded. Raw bytes that are not UTF-8 are kept as they are
  // (the caller's UTF-8 decoding replaces them); an escaped lone surrogate is an error.
  std::string ReadString();
  // The text of a number, checked against the JSON number grammar.
  std::string_view ReadNumber();
  // Reads and drops one value of any kind; `depth` counts the containers it stands in.
  void SkipValue(int depth);
  // Fails unless only white space is left.
  void ExpectEnd();

 private:
  char PeekAfterWhitespace();
  [[noreturn]] void Fail(std::string_view what) const;
  void ReadEscape(std::string& out);
  unsigned ReadHexQuad();
  bool TryConsumeLiteral(std::string_view literal);
  size_t SkipDigits();

  std::string_view text_;
  size_t at_ = 0;
};

}  // namespace tamsek
