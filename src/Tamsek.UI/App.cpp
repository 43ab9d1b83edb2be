#include "App.h"

#include <QApplication>

#include "Configuration/AppPaths.h"
#include "Configuration/UserConfig.h"
#include "MainWindow.h"
#include "Theming/DensityPreset.h"
#include "Theming/ThemeManager.h"

namespace tamsek {
namespace {

App* g_current = nullptr;

const QString kStartupThemeName = QStringLiteral("Dark");

}  // namespace

App::App() { g_current = this; }

App::~App() {
  main_window_.reset();
  if (g_current == this) g_current = nullptr;
}

App* App::Current() { return g_current; }

void App::OnFrameworkInitializationCompleted() {
  theme_manager_ = std::make_unique<tamsek::ThemeManager>(resources_, AppPaths::UserThemesFolder());
  const UserConfig settings = UserConfig::Load(UserConfig::DefaultConfigPath());

  // The start-up Dark dictionary is already in force; any other stored theme is applied, and a
  // failure leaves that dictionary in force.
  QString ignored_error;
  if (!settings.ThemeName ||
      settings.ThemeName->compare(kStartupThemeName, Qt::CaseInsensitive) != 0) {
    theme_manager_->TryApplyTheme(settings.ThemeName.value_or(QString()), &ignored_error);
  }
  const DensityPreset density = ParseDensityPreset(settings.DensityPreset);
  if (density != DensityPreset::Comfortable) {
    const DensityPreset previous = theme_manager_->Density();
    theme_manager_->SetDensity(density);
    if (!theme_manager_->TryApplyTheme(theme_manager_->CurrentThemeName(), &ignored_error)) {
      theme_manager_->SetDensity(previous);
    }
  }

  main_window_ = std::make_unique<tamsek::MainWindow>();
  main_window_->show();
}

int App::Run() {
  OnFrameworkInitializationCompleted();
  return QApplication::exec();
}

}  // namespace tamsek
