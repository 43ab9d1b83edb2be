#pragma once

#include <functional>
#include <string>

namespace tamsek {

// The guard every delete runs first. Touches nothing on disk.
class PathSafety {
 public:
  enum class Style { Posix, Windows };

  // Returns the absolute, normalised path it checked (no "." or ".." parts, no trailing
  // separator; on Posix a trailing backslash is part of the name and stays) when `path` may be
  // deleted; a delete must act on exactly that path, since the system would resolve "link/.."
  // or "link/" through the link. Throws PlatformShellException for an empty or blank path, one
  // that cannot be resolved (a NUL in it, or no current directory to resolve it against) and one
  // that resolves to a file-system root ("/", "C:\", "\\server\share"). The messages quote
  // `path` as given, a NUL in it shown as U+2400.
  static std::string EnsureSafeToDelete(const std::string& path);
  // The same with the path rules of `style`, resolving relative paths against the directory that
  // `current_directory` answers (it may throw).
  static std::string EnsureSafeToDelete(const std::string& path, Style style,
                                        const std::function<std::string()>& current_directory);
  // The process's current directory as a byte string (UTF-8 on Windows); throws when it has
  // none.
  static std::string CurrentDirectory();
};

}  // namespace tamsek
