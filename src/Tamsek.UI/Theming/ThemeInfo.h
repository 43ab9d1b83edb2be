#pragma once

#include <QString>
#include <optional>

namespace tamsek {

// A theme the user can choose: built in (an embedded theme file) or a file in the user-themes
// folder.
struct ThemeInfo {
  // The name the theme is applied and stored by; matched without regard to case.
  QString Name;
  bool IsBundled = false;
  // The embedded theme file; only for a built-in theme.
  std::optional<QString> BundledResourceName;
  // The full path of the user's theme file; only for a user theme.
  std::optional<QString> FilePath;
  // The name the theme file gives itself, if any.
  std::optional<QString> ExplicitDisplayName;

  // ExplicitDisplayName when it holds more than white space; otherwise Name with a blank before
  // every upper-case letter that follows a lower-case one ("SolarizedDark" -> "Solarized Dark").
  QString DisplayName() const;

  friend bool operator==(const ThemeInfo&, const ThemeInfo&) = default;
};

}  // namespace tamsek
