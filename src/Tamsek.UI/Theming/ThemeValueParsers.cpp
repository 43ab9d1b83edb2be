/*
 * Turns the attribute and element text of theme files into typed values. Colours are read as hex
 * digits or names; numbers, thicknesses and corner radii all go through ParseDecimal, the last two
 * by way of ParseNumberList, which splits the text first. The helpers only answer nullopt, and the
 * public parsers add the message. *error is written on failure alone, so callers must pass a valid
 * pointer and test the result rather than the message.
 */
#include "Theming/ThemeValueParsers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace tamsek {
namespace {

constexpr QStringView kInvalidColorMessage = u"Invalid color string: '%1'.";
constexpr QStringView kInvalidNumberMessage = u"The input string '%1' was not in a correct format.";
constexpr QStringView kInvalidThicknessMessage = u"Invalid Thickness.";
constexpr QStringView kInvalidCornerRadiusMessage = u"Invalid CornerRadius.";

bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// Answers -1 for anything but a hex digit, which ParseHexColor takes as a refusal.
int HexDigitValue(char16_t c) {
  if (IsAsciiDigit(c)) return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// The digits after '#'. Three and four digits stand for six and eight with each digit doubled;
// the alpha digits come first, and are ff when absent.
std::optional<QColor> ParseHexColor(QStringView digits) {
  const qsizetype count = digits.size();
  if (count != 3 && count != 4 && count != 6 && count != 8) return std::nullopt;
  const bool short_form = count <= 4;
  QRgb argb = 0;
  for (const QChar digit : digits) {
    const int value = HexDigitValue(digit.unicode());
    if (value < 0) return std::nullopt;
    argb = (argb << 4) | static_cast<QRgb>(value);
    // Pushing each digit twice expands the short form: "F80" becomes 0x00FF8800, and "8F80"
    // becomes 0x88FF8800.
    if (short_form) argb = (argb << 4) | static_cast<QRgb>(value);
  }
  // Without this, a colour written without alpha digits would be fully transparent.
  if (count == 3 || count == 6) argb |= 0xff000000u;
  return QColor::fromRgba(argb);
}

// The decimal number grammar shared by every numeric value; `allow_group_separators` admits
// commas between the digits of the integer part (after its first digit).
std::optional<double> ParseDecimal(QStringView text, bool allow_group_separators) {
  const qsizetype size = text.size();
  // Reading past the end gives a null character, which matches no sign, digit or exponent letter,
  // so the tests below can look ahead freely.
  const auto at = [&](qsizetype index) -> char16_t {
    return index < size ? text[index].unicode() : u'\0';
  };
  // The number is rebuilt in plain ASCII for std::from_chars, which ignores the locale but accepts
  // neither a leading '+' nor group commas.
  std::string ascii;
  ascii.reserve(static_cast<size_t>(size));
  qsizetype i = 0;
  if (at(i) == u'+' || at(i) == u'-') {
    if (at(i) == u'-') ascii.push_back('-');
    ++i;
  }
  bool has_digits = false;
  for (; i < size; ++i) {
    const char16_t c = at(i);
    if (IsAsciiDigit(c)) {
      ascii.push_back(static_cast<char>(c));
      // From here on commas are skipped wherever they stand in the integer part: "1,234" and
      // "12,34" both give 1234, while ",5" ends the loop at once and is refused.
      has_digits = true;
    } else if (!(c == u',' && allow_group_separators && has_digits)) {
      break;
    }
  }
  if (i < size && at(i) == u'.') {
    ascii.push_back('.');
    for (++i; i < size && IsAsciiDigit(at(i)); ++i) {
      ascii.push_back(static_cast<char>(at(i)));
      has_digits = true;
    }
  }
  // Digits on either side of the point suffice, so "5." and ".5" pass and "." does not.
  if (!has_digits) return std::nullopt;
  // The exponent is consumed only when a digit follows. In "1e+" the index stays on the 'e', and
  // the end-of-text test below refuses the whole text.
  if (i < size && (at(i) == u'e' || at(i) == u'E')) {
    std::string exponent = "e";
    qsizetype j = i + 1;
    if (at(j) == u'+' || at(j) == u'-') exponent.push_back(static_cast<char>(at(j++)));
    if (j < size && IsAsciiDigit(at(j))) {
      for (; j < size && IsAsciiDigit(at(j)); ++j) exponent.push_back(static_cast<char>(at(j)));
      ascii += exponent;
      i = j;
    }
  }
  if (i != size) return std::nullopt;
  double value = 0;
  const char* end = ascii.data() + ascii.size();
  const auto [last, status] = std::from_chars(ascii.data(), end, value);
  // A value too large for a double, such as "1e999", is refused here.
  if (status != std::errc() || last != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

bool IsBlank(QChar c) { return c.isSpace(); }

// Numbers separated by a comma (with optional blanks around it) or by blanks. A leading,
// trailing or doubled comma, or a token that is not a number, makes the list invalid.
std::optional<QList<double>> ParseNumberList(QStringView text) {
  QList<double> values;
  const qsizetype size = text.size();
  qsizetype i = 0;
  const auto skip_blanks = [&] {
    while (i < size && IsBlank(text[i])) ++i;
  };
  skip_blanks();
  while (i < size) {
    const qsizetype start = i;
    while (i < size && !IsBlank(text[i]) && text[i] != u',') ++i;
    // A leading or doubled comma leaves an empty token, which ParseDecimal refuses for want of
    // digits. Group separators are off because a comma here divides values: "1,234" is the two
    // numbers 1 and 234.
    const std::optional<double> value =
        ParseDecimal(text.sliced(start, i - start), /*allow_group_separators=*/false);
    if (!value) return std::nullopt;
    values.append(*value);
    skip_blanks();
    if (i < size && text[i] == u',') {
      ++i;
      skip_blanks();
      // Nothing after a comma means a trailing one. Blank text never enters the loop and gives an
      // empty list, which the callers refuse by its size.
      if (i == size) return std::nullopt;
    }
  }
  return values;
}

}  // namespace

std::optional<QColor> ThemeValueParsers::ParseColor(QStringView text, QString* error) {
  std::optional<QColor> color;
  if (text.startsWith(u'#')) {
    color = ParseHexColor(text.sliced(1));
  } else if (!text.isEmpty() && std::all_of(text.begin(), text.end(),
                                            [](QChar c) { return IsAsciiLetter(c.unicode()); })) {
    // QColor knows the SVG colour names; it would also accept blanks inside a name, which the
    // letter test above keeps out.
    const QColor named = QColor::fromString(text);
    if (named.isValid()) color = named;
  }
  if (!color) *error = kInvalidColorMessage.toString().arg(text);
  return color;
}

std::optional<double> ThemeValueParsers::ParseNumber(QStringView text, QString* error) {
  // ParseDecimal refuses blanks, so the surrounding ones are removed first.
  const std::optional<double> value = ParseDecimal(text.trimmed(), /*allow_group_separators=*/true);
  if (!value) *error = kInvalidNumberMessage.toString().arg(text.trimmed());
  return value;
}

std::optional<QMarginsF> ThemeValueParsers::ParseThickness(QStringView text, QString* error) {
  const std::optional<QList<double>> values = ParseNumberList(text);
  if (values && values->size() == 1) {
    const double all = values->at(0);
    return QMarginsF(all, all, all, all);
  }
  if (values && values->size() == 2) {
    const double horizontal = values->at(0);
    const double vertical = values->at(1);
    // "4,8" gives left 4, top 8, right 4, bottom 8.
    return QMarginsF(horizontal, vertical, horizontal, vertical);
  }
  if (values && values->size() == 4) {
    return QMarginsF(values->at(0), values->at(1), values->at(2), values->at(3));
  }
  *error = kInvalidThicknessMessage.toString();
  return std::nullopt;
}

// Unlike a thickness, two values are refused, as are three.
std::optional<CornerRadius> ThemeValueParsers::ParseCornerRadius(QStringView text, QString* error) {
  const std::optional<QList<double>> values = ParseNumberList(text);
  if (values && values->size() == 1) {
    const double all = values->at(0);
    return CornerRadius{all, all, all, all};
  }
  if (values && values->size() == 4) {
    return CornerRadius{values->at(0), values->at(1), values->at(2), values->at(3)};
  }
  *error = kInvalidCornerRadiusMessage.toString();
  return std::nullopt;
}

// Cannot fail: empty entries are dropped, so "Inter,,Arial" gives two names and blank text gives
// an empty list.
FontFamily ThemeValueParsers::ParseFontFamily(QStringView text) {
  FontFamily family;
  for (const QStringView name : text.split(u',')) {
    const QStringView trimmed = name.trimmed();
    if (!trimmed.isEmpty()) family.Names.append(trimmed.toString());
  }
  return family;
}

}  // namespace tamsek
