#include "ViewModels/SettingsViewModelFactory.h"

#include <utility>

#include "Theming/ThemeManager.h"

namespace tamsek {

std::unique_ptr<SettingsViewModel> SettingsViewModelFactory::Create(
    const UserConfig& settings, ThemeManager* manager,
    const std::shared_ptr<IDialogService>& dialogs, SettingsViewModel::Save save) {
  QList<ThemeInfo> themes;
  if (manager != nullptr) {
    themes = manager->EnumerateThemes();
  } else {
    ThemeInfo only;
    only.Name = settings.ThemeName.value_or(QString());
    only.IsBundled = true;
    themes.append(only);
  }

  SettingsViewModel::ApplyTheme apply_theme =
      [manager](const QString& name) -> std::optional<QString> {
    if (manager == nullptr) return std::nullopt;
    QString error;
    if (manager->TryApplyTheme(name, &error)) return std::nullopt;
    return error;
  };
  SettingsViewModel::ShowError show_error = [dialogs](QString title, QString message) {
    return dialogs->ShowErrorAsync(std::move(title), std::move(message));
  };
  SettingsViewModel::ApplyDensity apply_density =
      [manager](DensityPreset preset) -> std::optional<QString> {
    if (manager == nullptr) return std::nullopt;
    const DensityPreset previous = manager->Density();
    manager->SetDensity(preset);
    QString error;
    if (manager->TryApplyTheme(manager->CurrentThemeName(), &error)) return std::nullopt;
    manager->SetDensity(previous);
    return error;
  };
  SettingsViewModel::PickThemeFile pick_theme_file;
  SettingsViewModel::ImportTheme import_theme;
  SettingsViewModel::ReloadThemes reload_themes;
  if (manager != nullptr) {
    pick_theme_file = [dialogs] { return dialogs->PickThemeFileAsync(); };
    import_theme = [manager](const QString& file_path) {
      SettingsViewModel::ImportResult result;
      QString name;
      QString error;
      if (manager->TryImportTheme(file_path, &name, &error)) {
        result.ThemeName = name;
      } else {
        result.Error = error;
      }
      return result;
    };
    reload_themes = [manager]() -> std::optional<QList<ThemeInfo>> {
      return manager->EnumerateThemes();
    };
  }

  return std::make_unique<SettingsViewModel>(settings, std::move(themes), std::move(apply_theme),
                                             std::move(save), std::move(show_error),
                                             std::move(apply_density), std::move(pick_theme_file),
                                             std::move(import_theme), std::move(reload_themes));
}

}  // namespace tamsek
