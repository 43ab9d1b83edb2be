#include "Text/OrdinalIgnoreCase.h"

#include <QChar>
#include <algorithm>

namespace tamsek {
namespace {

// Every simple upper-case mapping of a UTF-16 unit stays within the basic plane.
char16_t UpperUnit(QChar unit) { return static_cast<char16_t>(QChar::toUpper(unit.unicode())); }

}  // namespace

int CompareOrdinalIgnoreCase(QStringView a, QStringView b) {
  const qsizetype common = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < common; ++i) {
    const char16_t left = UpperUnit(a[i]);
    const char16_t right = UpperUnit(b[i]);
    if (left != right) return left < right ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

QString OrdinalIgnoreCaseKey(QStringView text) {
  QString key(text.size(), Qt::Uninitialized);
  std::transform(text.begin(), text.end(), key.begin(), [](QChar unit) { return UpperUnit(unit); });
  return key;
}

}  // namespace tamsek
