#include "Text/OrdinalIgnoreCase.h"

#include <QChar>
#include <algorithm>
#include <string_view>

#include "util/OrdinalIgnoreCase.h"

namespace tamsek {
namespace {

// The core's mapping, so that the program ignores case one way everywhere.
std::u16string_view Units(QStringView text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())};
}

char16_t UpperUnit(QChar unit) { return ToUpperOrdinal(unit.unicode()); }

}  // namespace

int CompareOrdinalIgnoreCase(QStringView a, QStringView b) {
  return CompareOrdinalIgnoreCase(Units(a), Units(b));
}

QString OrdinalIgnoreCaseKey(QStringView text) {
  QString key(text.size(), Qt::Uninitialized);
  std::transform(text.begin(), text.end(), key.begin(), [](QChar unit) { return UpperUnit(unit); });
  return key;
}

}  // namespace tamsek
