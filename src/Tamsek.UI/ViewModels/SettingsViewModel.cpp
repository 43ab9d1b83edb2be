#include "ViewModels/SettingsViewModel.h"

#include "Diagnostics/DiscardedTask.h"

#include <QLocale>
#include <QPointer>
#include <algorithm>
#include <utility>

namespace tamsek {
namespace {

bool SameNameIgnoringCase(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The first theme of that name, letter case ignored.
const ThemeInfo* FindTheme(const QList<ThemeInfo>& themes, const std::optional<QString>& name) {
  if (!name) return nullptr;
  const auto found = std::find_if(themes.begin(), themes.end(), [&name](const ThemeInfo& theme) {
    return SameNameIgnoringCase(theme.Name, *name);
  });
  return found == themes.end() ? nullptr : &*found;
}

// A whole number above 0 in the current culture, without group separators; none otherwise.
std::optional<int32_t> ReadWorkerCount(const QString& text) {
  QLocale locale;
  locale.setNumberOptions(QLocale::RejectGroupSeparator);
  bool ok = false;
  const int count = locale.toInt(text.trimmed(), &ok);
  if (!ok || count <= 0) return std::nullopt;
  return count;
}

}  // namespace

SettingsViewModel::SettingsViewModel(UserConfig settings, QList<ThemeInfo> themes,
                                     ApplyTheme apply_theme, Save save, ShowError show_error,
                                     ApplyDensity apply_density, PickThemeFile pick_theme_file,
                                     ImportTheme import_theme, ReloadThemes reload_themes)
    : apply_theme_(std::move(apply_theme)),
      apply_density_(std::move(apply_density)),
      save_(std::move(save)),
      show_error_(std::move(show_error)),
      pick_theme_file_(std::move(pick_theme_file)),
      import_theme_(std::move(import_theme)),
      reload_themes_(std::move(reload_themes)),
      settings_(std::move(settings)),
      themes_(std::move(themes)),
      import_theme_command_(
          [this] { return ImportThemeAsync(); },
          [can_import = pick_theme_file_ && import_theme_] { return can_import; }),
      density_options_(std::begin(kDensityPresets), std::end(kDensityPresets)),
      selected_density_(ParseDensityPreset(settings_.DensityPreset)),
      follow_symlinks_(settings_.FollowSymlinks),
      cross_filesystem_boundaries_(settings_.CrossFilesystemBoundaries) {
  if (const ThemeInfo* match = FindTheme(themes_, settings_.ThemeName)) {
    selected_theme_ = *match;
  } else if (!themes_.isEmpty()) {
    selected_theme_ = themes_.first();
  }
  if (settings_.WorkerCountOverride) {
    worker_count_text_ = QString::number(*settings_.WorkerCountOverride);
  }
}

void SettingsViewModel::SetThemes(QList<ThemeInfo> themes) {
  themes_ = std::move(themes);
  OnPropertyChanged(Property::kThemes);
}

void SettingsViewModel::SetSelectedTheme(const std::optional<ThemeInfo>& requested) {
  if (!requested) return;
  // A copy: the request may be an element of a list that the apply replaces.
  const ThemeInfo theme = *requested;  // NOLINT(performance-unnecessary-copy-initialization)
  if (selected_theme_ && selected_theme_->Name == theme.Name) return;
  if (const std::optional<QString> error = apply_theme_(theme.Name)) {
    OnPropertyChanged(Property::kSelectedTheme);
    ReportWithoutWaiting(kApplyThemeFailedTitle, *error);
    return;
  }
  SelectAppliedTheme(theme);
}

void SettingsViewModel::SelectAppliedTheme(const ThemeInfo& theme) {
  selected_theme_ = theme;
  OnPropertyChanged(Property::kSelectedTheme);
  UserConfig next = settings_;
  next.ThemeName = theme.Name;
  Commit(std::move(next));
}

void SettingsViewModel::SetSelectedDensity(DensityPreset preset) {
  if (preset == selected_density_) return;
  const std::optional<QString> error =
      apply_density_ ? apply_density_(preset) : std::optional<QString>();
  if (error) {
    OnPropertyChanged(Property::kSelectedDensity);
    ReportWithoutWaiting(kApplyDensityFailedTitle, *error);
    return;
  }
  selected_density_ = preset;
  OnPropertyChanged(Property::kSelectedDensity);
  UserConfig next = settings_;
  next.DensityPreset = DensityPresetName(preset);
  Commit(std::move(next));
}

void SettingsViewModel::SetWorkerCountText(const QString& text) {
  if (!SetField(worker_count_text_, text, Property::kWorkerCountText)) return;
  UserConfig next = settings_;
  next.WorkerCountOverride = ReadWorkerCount(worker_count_text_);
  Commit(std::move(next));
}

void SettingsViewModel::SetFollowSymlinks(bool value) {
  if (!SetField(follow_symlinks_, value, Property::kFollowSymlinks)) return;
  UserConfig next = settings_;
  next.FollowSymlinks = value;
  Commit(std::move(next));
}

void SettingsViewModel::SetCrossFilesystemBoundaries(bool value) {
  if (!SetField(cross_filesystem_boundaries_, value, Property::kCrossFilesystemBoundaries)) {
    return;
  }
  UserConfig next = settings_;
  next.CrossFilesystemBoundaries = value;
  Commit(std::move(next));
}

QCoro::Task<> SettingsViewModel::ImportThemeAsync() {
  if (!pick_theme_file_ || !import_theme_) co_return;
  // The dialog, and this model with it, may be gone when the picker answers.
  const QPointer<SettingsViewModel> self(this);
  const std::optional<QString> path = co_await pick_theme_file_();
  if (!self || !path) co_return;

  const ImportResult imported = import_theme_(*path);
  if (imported.Error) {
    ReportWithoutWaiting(kImportThemeFailedTitle, *imported.Error);
    co_return;
  }
  if (reload_themes_) {
    if (std::optional<QList<ThemeInfo>> reloaded = reload_themes_()) {
      SetThemes(std::move(*reloaded));
    }
  }
  const ThemeInfo* found = FindTheme(themes_, imported.ThemeName);
  if (found == nullptr) co_return;
  const ThemeInfo theme = *found;
  if (!selected_theme_ || !SameNameIgnoringCase(theme.Name, selected_theme_->Name)) {
    SetSelectedTheme(theme);
    co_return;
  }
  // The import replaced the theme in use: apply the new file.
  if (const std::optional<QString> error = apply_theme_(theme.Name)) {
    ReportWithoutWaiting(kApplyThemeFailedTitle, *error);
    co_return;
  }
  SelectAppliedTheme(theme);
}

void SettingsViewModel::Commit(UserConfig settings) {
  settings_ = std::move(settings);
  save_(settings_);
}

void SettingsViewModel::ReportWithoutWaiting(const char16_t* title, const QString& message) const {
  if (show_error_) RunDiscarded(show_error_(QString::fromUtf16(title), message));
}

}  // namespace tamsek
