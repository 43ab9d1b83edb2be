// The theme and density the start-up applies from the settings file.
#include "MainWindow/MainWindowFixture.h"
#include "Theming/ApplicationResources.h"
#include "Theming/ThemeKeys.h"
#include "Theming/ThemeManager.h"
#include "support/CaseName.h"
#include "support/ui/QStringPrinter.h"

namespace tamsek {
namespace {

using testing::MainWindowTest;

struct StoredLook {
  const char* name;
  const char* settings;
  const char* current_theme;
  DensityPreset density;
  double row_height;  // DensityRowMinHeight after start-up
};

class StartupThemeTest : public MainWindowTest, public ::testing::WithParamInterface<StoredLook> {};

TEST_P(StartupThemeTest, AppliesTheStoredThemeAndDensity) {
  WriteSettings(GetParam().settings);
  Start({}, false);
  ThemeManager& themes = *app_->ThemeManager();
  EXPECT_EQ(themes.CurrentThemeName(), QString::fromUtf8(GetParam().current_theme));
  EXPECT_EQ(themes.Density(), GetParam().density);
  EXPECT_EQ(ApplicationResources().Get<double>(ThemeKeys::kDensityRowMinHeight),
            std::optional<double>(GetParam().row_height));
}

INSTANTIATE_TEST_SUITE_P(
    Settings, StartupThemeTest,
    ::testing::Values(StoredLook{"DarkInAnyCase", R"({"ThemeName": "DARK"})", "Dark",
                                 DensityPreset::Comfortable, 32},
                      StoredLook{"LightCompact",
                                 R"({"ThemeName": "Light", "DensityPreset": "Compact"})", "Light",
                                 DensityPreset::Compact, 32 * 0.6},
                      StoredLook{"UnknownThemeSpacious",
                                 R"({"ThemeName": "NoSuchTheme", "DensityPreset": " spacious "})",
                                 "Dark", DensityPreset::Spacious, 32 * 1.4},
                      StoredLook{"DensityByNumber", R"({"DensityPreset": "2"})", "Dark",
                                 DensityPreset::Spacious, 32 * 1.4},
                      StoredLook{"UnknownDensity",
                                 R"({"ThemeName": null, "DensityPreset": "Huge"})", "Dark",
                                 DensityPreset::Comfortable, 32}),
    testing::CaseName());

}  // namespace
}  // namespace tamsek
