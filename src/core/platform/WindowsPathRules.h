#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tamsek {

// How Windows forms and splits paths, kept apart from the Win32 calls so that the rules hold the
// same on every system. Paths are UTF-8; case is ignored for ASCII letters.
class WindowsPathRules {
 public:
  // The full form of `path` as the system resolves it: '/' becomes '\', "." and ".." parts are
  // resolved (never above the root), trailing dots and blanks of each part are dropped, and a
  // relative path is taken against `current_directory` (itself a full path). "\\?\" paths are
  // taken literally.
  // `current_directory` is asked only for a path that is not full already.
  static std::string FullPath(std::string_view path,
                              const std::function<std::string()>& current_directory);
  // The root part of a full path: "C:\", "\\server\share", "\\?\C:\", "\\?\UNC\server\share";
  // empty when it has none.
  static std::string_view RootOf(std::string_view full_path);
};

}  // namespace tamsek
