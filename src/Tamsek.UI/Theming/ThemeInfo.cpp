/*
 * Works out the name to show for a theme.
 */
#include "Theming/ThemeInfo.h"

namespace tamsek {

QString ThemeInfo::DisplayName() const {
  if (ExplicitDisplayName && !ExplicitDisplayName->trimmed().isEmpty()) {
    return *ExplicitDisplayName;
  }
  QString shown;
  shown.reserve(Name.size() + 4);
  // Starts null, which is not lower case, so no blank is put before the first letter.
  QChar previous;
  for (const QChar c : Name) {
    if (previous.isLower() && c.isUpper()) shown += u' ';
    shown += c;
    previous = c;
  }
  return shown;
}

}  // namespace tamsek
