/*
 * Builds each path by joining a name onto a base folder through one helper. An empty base passes
 * through every level: without a configuration location the configuration folder is empty, and so
 * are the settings and themes paths.
 */
#include "Configuration/AppPaths.h"

#include <QDir>
#include <QStandardPaths>

namespace tamsek {
namespace {

QString InFolder(const QString& base, const QString& name) {
  // QDir treats an empty path as the current directory, so joining would yield a relative path.
  if (base.isEmpty()) return {};
  return QDir::toNativeSeparators(QDir(base).filePath(name));
}

}  // namespace

QString AppPaths::ConfigFolder() { return InFolder(ConfigLocation(), QStringLiteral("Tamsek")); }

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
