#include "App.h"

#include <QApplication>

#include "Configuration/AppPaths.h"
#include "Configuration/UserConfig.h"
#include "Controls/AppStyle.h"
#include "MainWindow.h"
#include "Theming/ApplicationResources.h"
#include "Theming/DensityPreset.h"
#include "Theming/ThemeManager.h"

namespace tamsek {
namespace {

App* g_current = nullptr;

const QString kStartupThemeName = QStringLiteral("Dark");

}  // namespace

App::App(MainWindow::Services services) : services_(std::move(services)) {
  g_current = this;
  // The program's look: the style, palette and fonts of the start-up Dark dictionary, following
  // every later theme or density.
  AppStyle::Install(ApplicationResources());
}

App::~App() {
  main_window_.reset();
  if (g_current == this) g_current = nullptr;
}

App* App::Current() { return g_current; }

void App::OnFrameworkInitializationCompleted() {
  theme_manager_ =
      std::make_unique<tamsek::ThemeManager>(ApplicationResources(), AppPaths::UserThemesFolder());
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

  services_.theme_manager = theme_manager_.get();
  main_window_ = std::make_unique<tamsek::MainWindow>(services_);
  main_window_->show();
}

int App::Run() {
  OnFrameworkInitializationCompleted();
  return QApplication::exec();
}

}  // namespace tamsek
