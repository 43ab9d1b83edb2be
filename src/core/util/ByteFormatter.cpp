#include "util/ByteFormatter.h"

#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <locale>
#include <string_view>

#include "util/Utf16Text.h"

namespace tamsek {
namespace {

constexpr std::array<std::string_view, 5> kUnits = {"B", "KB", "MB", "GB", "TB"};
constexpr double kInverseKibi = 1.0 / 1024.0;

char32_t LocaleDecimalSeparator() {
  const std::locale locale;
  const char narrow = std::use_facet<std::numpunct<char>>(locale).decimal_point();
  if (static_cast<unsigned char>(narrow) < 0x80) return static_cast<unsigned char>(narrow);
  // A byte above ASCII is one unit of a legacy encoding, not a character: ask the wide facet.
  return static_cast<char32_t>(std::use_facet<std::numpunct<wchar_t>>(locale).decimal_point());
}

std::atomic<char32_t>& Separator() {
  static std::atomic<char32_t> separator{LocaleDecimalSeparator()};
  return separator;
}

}  // namespace

std::string ByteFormatter::Format(int64_t bytes) {
  // The unit is chosen on the exact value, before rounding: 1,048,575 bytes is 1024.0 KB.
  double value = static_cast<double>(bytes);
  size_t unit = 0;
  while (value >= 1024.0 && unit + 1 < kUnits.size()) {
    value *= kInverseKibi;
    ++unit;
  }

  // One decimal, rounded half away from zero on the exact value: 1,280 bytes is 1.3 KB. The value
  // is exactly |bytes as a double| / 1024^unit, so integer arithmetic gives its digits exactly
  // (printf-style rounding would read 1.25 as 1.2).
  const auto magnitude = static_cast<uint64_t>(std::fabs(static_cast<double>(bytes)));
  const uint64_t divisor = uint64_t{1} << (10 * unit);
  uint64_t whole = magnitude / divisor;
  const uint64_t scaled = (magnitude % divisor) * 10;
  uint64_t tenths = scaled / divisor;
  if (2 * (scaled % divisor) >= divisor) ++tenths;
  if (tenths == 10) {
    ++whole;
    tenths = 0;
  }
  // 24 characters hold every value: a sign and 20 digits.
  std::array<char, 24> digits{};
  char* end = std::to_chars(digits.data(), digits.data() + digits.size(), whole).ptr;

  std::string text;
  text.reserve(32);
  if (bytes < 0) text.push_back('-');
  text.append(digits.data(), static_cast<size_t>(end - digits.data()));
  AppendUtf8(text, DecimalSeparator());
  text.push_back(static_cast<char>('0' + tenths));
  text.push_back(' ');
  text.append(kUnits[unit]);
  return text;
}

void ByteFormatter::SetDecimalSeparator(char32_t separator) {
  Separator().store(separator, std::memory_order_relaxed);
}

char32_t ByteFormatter::DecimalSeparator() { return Separator().load(std::memory_order_relaxed); }

}  // namespace tamsek
