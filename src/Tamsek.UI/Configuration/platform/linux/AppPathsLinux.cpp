/*
 * Supplies the Linux base folder for configuration, with no application name appended.
 */
#include <QStandardPaths>

#include "Configuration/AppPaths.h"

namespace tamsek {

QString AppPaths::ConfigLocation() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

}  // namespace tamsek
