/*
 * Compares and folds names without regard to case by turning UTF-16 or UTF-8 input into
 * upper-cased 16-bit units. The comparisons run one shared loop over small readers that hand out a
 * unit at a time, so neither text is copied first. The folds build a new string instead. Outside
 * ASCII both ways go through the table lookup in ToUpperOrdinal, which is why equal texts also
 * fold alike.
 */
#include "util/OrdinalIgnoreCase.h"

#include <algorithm>
#include <cstdint>

#include "util/SimpleUppercaseTable.h"
#include "util/Utf16Text.h"

namespace tamsek {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Reads UTF-8 as the UTF-16 code units it stands for, upper-cased.
class FoldedUnits {
 public:
  explicit FoldedUnits(std::string_view text) : text_(text) {}

  // False at the end of the text.
  bool Next(char16_t& unit) {
    if (low_surrogate_ != 0) {
      unit = low_surrogate_;
      low_surrogate_ = 0;
      return true;
    }
    if (position_ == text_.size()) return false;
    const auto lead = static_cast<unsigned char>(text_[position_]);
    if (lead < 0x80) {
      ++position_;
      unit = static_cast<char16_t>(lead >= 'a' && lead <= 'z' ? lead - 32 : lead);
      return true;
    }
    const size_t start = position_;
    const char32_t code_point = DecodeUtf8(text_, position_);
    // A real U+FFFD in the text takes three bytes, so a replacement that moved only one byte marks
    // a malformed byte. Byte 0xFF becomes unit 0xDCFF, which keeps different bad bytes unequal.
    if (code_point == kReplacement && position_ - start == 1) {
      unit = static_cast<char16_t>(0xDC00 + lead);
    } else if (code_point >= 0x10000) {
      // U+1F600 leaves 0xF600 after the subtraction: 0xD83D is handed out now and 0xDE00 is kept
      // for the next call.
      unit = static_cast<char16_t>(0xD800 + ((code_point - 0x10000) >> 10));
      low_surrogate_ = static_cast<char16_t>(0xDC00 + ((code_point - 0x10000) & 0x3FF));
    } else {
      unit = ToUpperOrdinal(static_cast<char16_t>(code_point));
    }
    return true;
  }

 private:
  std::string_view text_;
  size_t position_ = 0;
  // The second half of a pair still to be handed out. Zero can mean none because a low surrogate
  // is at least 0xDC00.
  char16_t low_surrogate_ = 0;
};

// The first differing unit decides; if one text ends first, it is a prefix of the other and sorts
// before it.
template <typename Units>
int CompareUnits(Units a, Units b) {
  while (true) {
    char16_t x = 0;
    char16_t y = 0;
    const bool has_x = a.Next(x);
    const bool has_y = b.Next(y);
    if (!has_x || !has_y) return has_x ? 1 : has_y ? -1 : 0;
    if (x != y) return x < y ? -1 : 1;
  }
}

class FoldedUtf16Units {
 public:
  explicit FoldedUtf16Units(std::u16string_view text) : text_(text) {}
  bool Next(char16_t& unit) {
    if (position_ == text_.size()) return false;
    unit = ToUpperOrdinal(text_[position_++]);
    return true;
  }

 private:
  std::u16string_view text_;
  size_t position_ = 0;
};

}  // namespace

char16_t ToUpperOrdinal(char16_t unit) {
  if (unit < 0x80) return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - 32) : unit;
  // The runs are sorted and do not overlap: the first whose end is not below the unit.
  const auto& runs = simple_uppercase::kRuns;
  const auto* run =
      std::lower_bound(std::begin(runs), std::end(runs), unit,
                       [](const simple_uppercase::Run& r, char16_t u) { return r.last < u; });
  // The search only rules out runs that end below the unit. The unit may still lie in the gap
  // before the run, or between its members: with a stride of 2 only every second unit from the
  // first on is mapped.
  if (run == std::end(runs) || unit < run->first || (unit - run->first) % run->stride != 0) {
    return unit;
  }
  return static_cast<char16_t>(unit + run->delta);
}

int CompareOrdinalIgnoreCase(std::u16string_view a, std::u16string_view b) {
  return CompareUnits(FoldedUtf16Units(a), FoldedUtf16Units(b));
}

int CompareOrdinalIgnoreCase(std::string_view a, std::string_view b) {
  return CompareUnits(FoldedUnits(a), FoldedUnits(b));
}

bool EqualsOrdinalIgnoreCase(std::string_view a, std::string_view b) {
  return CompareOrdinalIgnoreCase(a, b) == 0;
}

std::u16string FoldOrdinalIgnoreCase(std::u16string_view text) {
  std::u16string folded(text);
  for (char16_t& unit : folded) unit = ToUpperOrdinal(unit);
  return folded;
}

std::string FoldOrdinalIgnoreCase(std::string_view text) {
  std::string folded;
  // Only a starting size, since an upper-case letter may take a different number of bytes.
  folded.reserve(text.size());
  for (size_t position = 0; position < text.size();) {
    const size_t start = position;
    const char32_t code_point = DecodeUtf8(text, position);
    if ((code_point == kReplacement && position - start == 1) || code_point >= 0x10000) {
      folded.append(text.substr(start, position - start));
    } else {
      AppendUtf8(folded, ToUpperOrdinal(static_cast<char16_t>(code_point)));
    }
  }
  return folded;
}

}  // namespace tamsek
