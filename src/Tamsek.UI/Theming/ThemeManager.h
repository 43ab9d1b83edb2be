#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "Theming/DensityPreset.h"
#include "Theming/ThemeInfo.h"
#include "Theming/ThemeResources.h"
#include "Theming/ThemeValue.h"

namespace tamsek {

// Owns the look of the running program: lists the built-in themes and the theme files in the
// user-themes folder, applies a theme by name to the application's resources at the current
// density, and imports theme files into the user-themes folder. Failures come back as the text
// to show. UI thread only.
class ThemeManager {
 public:
  // `resources` must outlive the manager. The folder need not exist yet.
  ThemeManager(ThemeResources& resources, QString user_themes_directory);
  ThemeManager(const ThemeManager&) = delete;
  ThemeManager& operator=(const ThemeManager&) = delete;

  // Far above any real theme file; a bigger one is neither listed nor imported, nor read.
  static constexpr qint64 kMaxThemeFileBytes = qint64{1} << 20;

  // The resources a density preset scales, in the order they are scaled.
  static const QStringList& DensityKeys();

  // The embedded theme files (".axaml" resources with ".Styles." in their name), sorted without
  // regard to case.
  static QStringList BundledThemeResourceNames();

  // A theme's file as text. nullopt with *error set when it cannot be read, is bigger than
  // kMaxThemeFileBytes or does not fit in memory.
  static std::optional<QString> ReadThemeText(const ThemeInfo& theme, QString* error);

  const QString& UserThemesDirectory() const { return user_themes_directory_; }
  const QString& CurrentThemeName() const { return current_theme_name_; }
  DensityPreset Density() const { return density_; }
  // Takes effect at the next apply; to restyle now, re-apply CurrentThemeName.
  void SetDensity(DensityPreset density) { density_ = density; }

  // The built-in themes, then the user's theme files; a file named like an earlier theme takes
  // that theme's place. Every call reads the files again.
  QList<ThemeInfo> EnumerateThemes() const;

  // Applies the theme of that name (letter case ignored) in place of the last applied one. On
  // failure *error holds the text to show and nothing has changed; on success it is null.
  bool TryApplyTheme(const QString& name, QString* error);

  // Validates a theme file and copies it into the user-themes folder, replacing a file of the
  // same name; the theme is not applied. On success *name is the theme's name. On failure
  // *error holds the text to show and the folder is as it was.
  bool TryImportTheme(const QString& source_path, QString* name, QString* error);

 private:
  // ReadThemeText, letting an allocation failure through.
  static std::optional<QString> ReadThemeTextOrThrow(const ThemeInfo& theme, QString* error);
  static ThemeInfo WithDisplayName(ThemeInfo theme);
  void ApplyDensityScale(ThemeDictionary& dictionary) const;
  void Swap(ThemeDictionaryPtr dictionary);
  void ApplyVariant(const ThemeDictionary& dictionary);

  ThemeResources& resources_;
  QString user_themes_directory_;
  ThemeDictionaryPtr current_theme_dictionary_;
  QString current_theme_name_;
  DensityPreset density_ = DensityPreset::Comfortable;
};

}  // namespace tamsek
