#pragma once

#include <QString>
#include <QStringView>

namespace tamsek {

// Ordinal comparison without regard to case: the UTF-16 code units compared by value after the
// simple upper-case mapping of each. Upper-casing, not folding to lower case, decides where the
// characters between 'Z' and 'a' ('\', '_') sort: after the letters, so "abc" < "a_x" < "B".
int CompareOrdinalIgnoreCase(QStringView a, QStringView b);

inline bool LessOrdinalIgnoreCase(QStringView a, QStringView b) {
  return CompareOrdinalIgnoreCase(a, b) < 0;
}

// The text with each code unit upper-cased: two texts compare equal above exactly when their
// keys are equal, so it can key a hash.
QString OrdinalIgnoreCaseKey(QStringView text);

}  // namespace tamsek
