#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include "Configuration/AppPaths.h"

namespace tamsek {

// QStandardPaths reports roaming application data only with the organisation and application
// names appended; the program's folder sits directly in it.
QString AppPaths::ConfigLocation() {
  const QString location = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (location.isEmpty()) return {};
  QDir dir(location);
  if (!QCoreApplication::applicationName().isEmpty()) dir.cdUp();
  if (!QCoreApplication::organizationName().isEmpty()) dir.cdUp();
  return dir.path();
}

}  // namespace tamsek
