#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tamsek {

// Ordinal comparison without regard to case, the way Windows and .NET compare names: every UTF-16
// code unit is replaced by its simple upper-case mapping (one unit to one unit, so ß and other
// letters whose upper case is longer stay as they are; the dotless i and the long s stay too),
// then the units compare by value. Surrogates are left alone.

// The simple upper case of one UTF-16 code unit.
char16_t ToUpperOrdinal(char16_t unit);

// Negative, zero or positive as `a` sorts before, with or after `b`.
int CompareOrdinalIgnoreCase(std::u16string_view a, std::u16string_view b);
// The same for UTF-8, which compares as its UTF-16 form would. A byte that is no valid UTF-8
// stands for a unit of its own (0xDC00 plus the byte, the lone low surrogate that raw bytes are
// commonly carried as), so raw Linux names that differ stay apart.
int CompareOrdinalIgnoreCase(std::string_view a, std::string_view b);
bool EqualsOrdinalIgnoreCase(std::string_view a, std::string_view b);

// The text with every unit upper-cased: texts that compare equal fold to the same text.
std::u16string FoldOrdinalIgnoreCase(std::u16string_view text);
// UTF-8 likewise; bytes that are no valid UTF-8 are kept as they are.
std::string FoldOrdinalIgnoreCase(std::string_view text);

// Orders texts with CompareOrdinalIgnoreCase, for sorted containers.
struct OrdinalIgnoreCaseLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const {
    return CompareOrdinalIgnoreCase(a, b) < 0;
  }
};

}  // namespace tamsek
