#include "util/ByteFormatter.h"

#include <array>
#include <atomic>
#include <charconv>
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

  // to_chars rounds like printf("%.1f") but never reads the C locale, which a toolkit may have
  // switched to the user's. 32 characters hold every value: a sign, 20 digits, point, decimal.
  std::array<char, 32> digits{};
  const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                  std::chars_format::fixed, 1)
                        .ptr;
  const std::string_view number(digits.data(), static_cast<size_t>(end - digits.data()));
  const size_t point = number.rfind('.');

  std::string text;
  text.reserve(number.size() + 8);
  text.append(number.substr(0, point));
  AppendUtf8(text, DecimalSeparator());
  text.append(number.substr(point + 1));
  text.push_back(' ');
  text.append(kUnits[unit]);
  return text;
}

void ByteFormatter::SetDecimalSeparator(char32_t separator) {
  Separator().store(separator, std::memory_order_relaxed);
}

char32_t ByteFormatter::DecimalSeparator() { return Separator().load(std::memory_order_relaxed); }

}  // namespace tamsek
