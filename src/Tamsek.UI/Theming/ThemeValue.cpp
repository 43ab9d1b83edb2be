/*
 * Cuts each font entry down to what follows its last '#', so "a#b#C" yields "C".
 */
#include "Theming/ThemeValue.h"

namespace tamsek {

QStringList FontFamily::FamilyNames() const {
  QStringList families;
  families.reserve(Names.size());
  for (const QString& name : Names) {
    const qsizetype hash = name.lastIndexOf(u'#');
    families.append(hash < 0 ? name : name.mid(hash + 1));
  }
  return families;
}

}  // namespace tamsek
