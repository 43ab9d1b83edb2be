#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>

#include "Theming/DensityPreset.h"

namespace tamsek {

// The program's whole configuration, kept in the settings file. A value record: a change is a
// copy with new values, saved as a whole; published records are not modified.
struct UserConfig {
  static constexpr double kDefaultTreePaneWidth = 240;
  static constexpr double kDefaultListPaneWidth = 320;
  // Far above any real settings file; a bigger one is taken as broken without being read.
  static constexpr qint64 kMaxFileBytes = qint64{1} << 20;

  bool TreePaneVisible = false;
  bool MiddlePaneVisible = true;
  bool ListPaneVisible = false;
  double TreePaneWidth = kDefaultTreePaneWidth;  // device-independent pixels
  double ListPaneWidth = kDefaultListPaneWidth;
  std::optional<QString> ThemeName = QStringLiteral("Dark");  // matched without regard to case
  std::optional<QString> ListSortColumn = std::nullopt;       // none: the list's own order
  bool ListSortDescending = true;
  std::optional<int32_t> WorkerCountOverride = std::nullopt;  // none: the number of processors
  bool FollowSymlinks = false;
  bool CrossFilesystemBoundaries = true;
  std::optional<QString> DensityPreset = DensityPresetName(tamsek::DensityPreset::Comfortable);
  bool FreeSpaceVisible = true;

  static const UserConfig& Default();
  // "settings.json" in the per-user configuration folder; empty when there is none.
  static QString DefaultConfigPath();

  // The record in the file at `path`; the defaults when the file is missing, unreadable, bigger
  // than kMaxFileBytes or not a settings document. Never fails.
  static UserConfig Load(const QString& path);
  // Writes the record to a new temporary file beside `path`, then moves that over `path` (over
  // the file it names when `path` is a link). A failure is ignored and leaves the old file in
  // place. Never fails.
  void Save(const QString& path) const;

  // A copy whose widths are finite and positive (else the defaults) and whose worker count
  // override, if any, is positive (else none).
  UserConfig Sanitized() const;
  static double SanitizeWidth(double width, double fallback);

  // "UserConfig { TreePaneVisible = false, ... }", the members in file order.
  std::string ToString() const;

  friend bool operator==(const UserConfig&, const UserConfig&) = default;
};

}  // namespace tamsek
