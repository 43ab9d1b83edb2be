#include "Configuration/AppPaths.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include "Configuration/UserConfig.h"
#include "Diagnostics/CrashLogger.h"

namespace tamsek {
namespace {

// Sets an environment variable for the test's lifetime.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const QByteArray& value)
      : name_(name), had_value_(qEnvironmentVariableIsSet(name)), previous_(qgetenv(name)) {
    qputenv(name, value);
  }
  ~ScopedEnvironment() {
    if (had_value_) {
      qputenv(name_, previous_);
    } else {
      qunsetenv(name_);
    }
  }

 private:
  const char* name_;
  bool had_value_;
  QByteArray previous_;
};

TEST(AppPathsTest, FilesLiveInTheTamsekFoldersOfThePerUserLocations) {
  const ScopedEnvironment config("XDG_CONFIG_HOME", "/home/ana/.config");
  const ScopedEnvironment data("XDG_DATA_HOME", "/home/ana/.local/share");
  EXPECT_EQ(AppPaths::SettingsFilePath(), QStringLiteral("/home/ana/.config/Tamsek/settings.json"));
  EXPECT_EQ(UserConfig::DefaultConfigPath(), AppPaths::SettingsFilePath());
  EXPECT_EQ(AppPaths::UserThemesFolder(), QStringLiteral("/home/ana/.config/Tamsek/themes"));
  EXPECT_EQ(AppPaths::CrashLogPath(), QStringLiteral("/home/ana/.local/share/Tamsek/crash.log"));
}

}  // namespace
}  // namespace tamsek
