#include "Configuration/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace tamsek {
namespace {

QString InFolder(const QString& base, const QString& name) {
  if (base.isEmpty()) return {};
  return QDir::toNativeSeparators(QDir(base).filePath(name));
}

#ifdef Q_OS_WIN
// QStandardPaths reports roaming application data only with the organisation and application
// names appended; the program's folder sits directly in it.
QString RoamingAppData() {
  const QString location = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (location.isEmpty()) return {};
  QDir dir(location);
  if (!QCoreApplication::applicationName().isEmpty()) dir.cdUp();
  if (!QCoreApplication::organizationName().isEmpty()) dir.cdUp();
  return dir.path();
}
#endif

}  // namespace

QString AppPaths::ConfigFolder() {
#ifdef Q_OS_WIN
  return InFolder(RoamingAppData(), QStringLiteral("Tamsek"));
#else
  return InFolder(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                  QStringLiteral("Tamsek"));
#endif
}

QString AppPaths::DataFolder() {
  // On Windows the generic data location is the local, non-roaming application data.
  return InFolder(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                  QStringLiteral("Tamsek"));
}

QString AppPaths::SettingsFilePath() {
  return InFolder(ConfigFolder(), QStringLiteral("settings.json"));
}

QString AppPaths::UserThemesFolder() { return InFolder(ConfigFolder(), QStringLiteral("themes")); }

QString AppPaths::CrashLogPath() { return InFolder(DataFolder(), QStringLiteral("crash.log")); }

}  // namespace tamsek
