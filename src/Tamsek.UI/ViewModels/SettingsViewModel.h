#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "Commands/AsyncRelayCommand.h"
#include "Configuration/UserConfig.h"
#include "Theming/DensityPreset.h"
#include "Theming/ThemeInfo.h"
#include "ViewModels/ViewModelBase.h"

namespace tamsek {

// The live model of the settings dialog. Every change is applied and saved at once through the
// operations its owner hands in; a failed apply keeps the old choice in effect, announces it
// again (so a bound list shows it) and reports the error without waiting for the report.
// UI thread only.
class SettingsViewModel final : public ViewModelBase {
  Q_OBJECT

 public:
  // The names PropertyChanged carries.
  struct Property {
    static inline const QString kThemes = QStringLiteral("Themes");
    static inline const QString kSelectedTheme = QStringLiteral("SelectedTheme");
    static inline const QString kSelectedDensity = QStringLiteral("SelectedDensity");
    static inline const QString kWorkerCountText = QStringLiteral("WorkerCountText");
    static inline const QString kFollowSymlinks = QStringLiteral("FollowSymlinks");
    static inline const QString kCrossFilesystemBoundaries =
        QStringLiteral("CrossFilesystemBoundaries");
  };

  // Applies the theme of that name; none on success, otherwise the text to show.
  using ApplyTheme = std::function<std::optional<QString>(const QString& theme_name)>;
  // Applies a density preset; none on success, otherwise the text to show.
  using ApplyDensity = std::function<std::optional<QString>(DensityPreset preset)>;
  // Takes each new settings record.
  using Save = std::function<void(const UserConfig& settings)>;
  // Shows an error; the task ends when the report is closed.
  using ShowError = std::function<QCoro::Task<>(QString title, QString message)>;
  // Asks the user for a theme file; none when the user cancelled.
  using PickThemeFile = std::function<QCoro::Task<std::optional<QString>>()>;
  // The imported theme's name, or the text to show when the import failed.
  struct ImportResult {
    std::optional<QString> ThemeName;
    std::optional<QString> Error;
  };
  using ImportTheme = std::function<ImportResult(const QString& file_path)>;
  // The themes as they are now; none keeps the current list.
  using ReloadThemes = std::function<std::optional<QList<ThemeInfo>>()>;

  static constexpr char16_t kApplyThemeFailedTitle[] = u"Couldn't apply theme";
  static constexpr char16_t kApplyDensityFailedTitle[] = u"Couldn't apply density";
  static constexpr char16_t kImportThemeFailedTitle[] = u"Couldn't import theme";

  // `apply_theme` and `save` are required; the others may be empty. Theme import is possible
  // only with both `pick_theme_file` and `import_theme`. Applies and saves nothing.
  SettingsViewModel(UserConfig settings, QList<ThemeInfo> themes, ApplyTheme apply_theme, Save save,
                    ShowError show_error = {}, ApplyDensity apply_density = {},
                    PickThemeFile pick_theme_file = {}, ImportTheme import_theme = {},
                    ReloadThemes reload_themes = {});

  // The current record: the one given, replaced by a changed copy after every successful change.
  const UserConfig& Settings() const { return settings_; }

  const QList<ThemeInfo>& Themes() const { return themes_; }
  // Every list handed in counts as a new list and is announced.
  void SetThemes(QList<ThemeInfo> themes);

  const std::optional<ThemeInfo>& SelectedTheme() const { return selected_theme_; }
  // Applies the theme and saves its name; ignores none and a theme of the selected name.
  void SetSelectedTheme(const std::optional<ThemeInfo>& theme);

  // Compact, Comfortable, Spacious.
  const QList<DensityPreset>& DensityOptions() const { return density_options_; }
  DensityPreset SelectedDensity() const { return selected_density_; }
  void SetSelectedDensity(DensityPreset preset);

  // The worker-count override in decimal; empty for one worker per processor. Each changed text
  // saves the override it reads as: a whole number above 0, or none.
  const QString& WorkerCountText() const { return worker_count_text_; }
  void SetWorkerCountText(const QString& text);

  bool FollowSymlinks() const { return follow_symlinks_; }
  void SetFollowSymlinks(bool value);
  bool CrossFilesystemBoundaries() const { return cross_filesystem_boundaries_; }
  void SetCrossFilesystemBoundaries(bool value);

  // Runs ImportThemeAsync; enabled when a theme file can be picked and imported.
  AsyncRelayCommand& ImportThemeCommand() { return import_theme_command_; }
  // Picks a theme file, imports it, reloads the themes and selects the imported one (applying
  // it again when it replaced the theme in use). Failures of the operations are not caught.
  QCoro::Task<> ImportThemeAsync();

 private:
  void Commit(UserConfig settings);
  void SelectAppliedTheme(const ThemeInfo& theme);
  void ReportWithoutWaiting(const char16_t* title, const QString& message) const;

  ApplyTheme apply_theme_;
  ApplyDensity apply_density_;
  Save save_;
  ShowError show_error_;
  PickThemeFile pick_theme_file_;
  ImportTheme import_theme_;
  ReloadThemes reload_themes_;
  UserConfig settings_;
  QList<ThemeInfo> themes_;
  std::optional<ThemeInfo> selected_theme_;
  QString worker_count_text_;
  AsyncRelayCommand import_theme_command_;
  QList<DensityPreset> density_options_;
  DensityPreset selected_density_;
  bool follow_symlinks_;
  bool cross_filesystem_boundaries_;
};

}  // namespace tamsek
