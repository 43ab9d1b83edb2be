/*
 * Loads and saves the settings record. Load checks the file, reads it whole, parses the bytes and
 * then repairs out-of-range values; a failure at any step yields the shared defaults. Save turns
 * the record into text before it opens the temporary file, so a record without a JSON form leaves
 * the disk copy alone. Both swallow exceptions, so callers get no sign of a failure.
 */
#include "Configuration/UserConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "Configuration/AppPaths.h"
#include "Configuration/UserConfigJson.h"
#include "platform/FileSync.h"

namespace tamsek {
namespace {

// Flushing hands Qt's buffer to the system and has to come before the sync, which reaches only
// what the system already holds. Truncation clears what an earlier interrupted save may have left.
bool WriteWhole(const QString& path, const std::string& text) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const auto size = static_cast<qint64>(text.size());
  if (file.write(text.data(), size) != size || !file.flush()) return false;
  // On disk before the move, so a crash cannot leave an empty settings file behind the rename.
  if (!SyncFileToDisk(file.handle())) return false;
  file.close();
  // Closing returns nothing, so a failure there shows only in the error state.
  return file.error() == QFileDevice::NoError;
}

}  // namespace

const UserConfig& UserConfig::Default() {
  static const UserConfig defaults;
  return defaults;
}

QString UserConfig::DefaultConfigPath() { return AppPaths::SettingsFilePath(); }

UserConfig UserConfig::Load(const QString& path) {
  try {
    // Only a regular file is read: opening a fifo or a device would freeze start-up.
    if (path.isEmpty() || !QFileInfo(path).isFile()) return Default();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return Default();
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return Default();
    const std::optional<UserConfig> parsed = UserConfigJson::Parse(
        std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    // A wrong type rejects the whole document, but a bad value of the right type is replaced
    // alone: a TreePaneWidth of -5 becomes 240 and the other members stay as read.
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
    const QString temporary = path + QStringLiteral(".tmp");
    if (!WriteWhole(temporary, *text)) return;
    std::error_code ignored;
    // Replaces the old file, which QFile::rename would refuse to do.
    std::filesystem::rename(QFile(temporary).filesystemFileName(), QFile(path).filesystemFileName(),
                            ignored);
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
