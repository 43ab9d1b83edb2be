#pragma once

#include <QString>

namespace tamsek {

// The per-user locations of the program's own files, in native separators. Each is empty when the
// platform reports no such folder (no home directory), so nothing is written beside the working
// directory by mistake.
class AppPaths final {
 public:
  AppPaths() = delete;

  // Linux: the configuration folder (~/.config/Tamsek); Windows: roaming application data.
  static QString ConfigFolder();
  // Linux: the data folder (~/.local/share/Tamsek); Windows: local application data.
  static QString DataFolder();

  static QString SettingsFilePath();  // "settings.json" in the configuration folder
  static QString UserThemesFolder();  // "themes" in the configuration folder
  static QString CrashLogPath();      // "crash.log" in the data folder

 private:
  // The per-user folder the configuration folder sits in (one source per system); empty when
  // the platform reports none.
  static QString ConfigLocation();
};

}  // namespace tamsek
