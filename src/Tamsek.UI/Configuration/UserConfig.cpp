#include "Configuration/UserConfig.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

#include "Configuration/AppPaths.h"
#include "Configuration/UserConfigJson.h"
#include "Storage/SmallFile.h"

namespace tamsek {

const UserConfig& UserConfig::Default() {
  static const UserConfig defaults;
  return defaults;
}

QString UserConfig::DefaultConfigPath() { return AppPaths::SettingsFilePath(); }

UserConfig UserConfig::Load(const QString& path) {
  try {
    // Only a regular file is read: opening a fifo or a device would freeze start-up.
    if (path.isEmpty() || !QFileInfo(path).isFile()) return Default();
    QString ignored;
    const std::optional<QByteArray> bytes = SmallFile::Read(path, kMaxFileBytes, &ignored);
    if (!bytes) return Default();
    const std::optional<UserConfig> parsed = UserConfigJson::Parse(
        std::string_view(bytes->constData(), static_cast<size_t>(bytes->size())));
    return parsed ? parsed->Sanitized() : Default();
  } catch (...) {
    return Default();
  }
}

void UserConfig::Save(const QString& path) const {
  try {
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath())) return;
    const std::optional<std::string> text = UserConfigJson::Serialize(*this);
    if (!text) return;
    // Through a link to the file it names, so settings kept elsewhere stay linked. Each save
    // goes through a file of its own, so two running instances never tear each other's.
    QString ignored;
    SmallFile::Replace(SmallFile::FollowLinks(path), *text, &ignored);
  } catch (...) {
  }
}

UserConfig UserConfig::Sanitized() const {
  UserConfig copy = *this;
  copy.TreePaneWidth = SanitizeWidth(TreePaneWidth, kDefaultTreePaneWidth);
  copy.ListPaneWidth = SanitizeWidth(ListPaneWidth, kDefaultListPaneWidth);
  if (copy.WorkerCountOverride && *copy.WorkerCountOverride <= 0) copy.WorkerCountOverride.reset();
  return copy;
}

double UserConfig::SanitizeWidth(double width, double fallback) {
  // Infinity would pass the comparison with zero, hence the separate test; 0, negative widths and
  // NaN give the fallback.
  return std::isfinite(width) && width > 0 ? width : fallback;
}

std::string UserConfig::ToString() const {
  return "UserConfig { " + UserConfigJson::Describe(*this) + " }";
}

}  // namespace tamsek
