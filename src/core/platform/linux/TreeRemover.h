#pragma once

#include <string>

namespace tamsek {

class TreeRemover {
 public:
  // Deletes a file, or a directory with everything below it, without following symbolic links:
  // a link, at the top or inside the tree, is removed and what it points to is left alone. It
  // stays on the directory's own file system: a mount inside the tree is not entered (its data
  // was not part of what the user saw), and the delete stops there. `path` must be normalised
  // (no "." or ".." parts, no trailing separator), as PathSafety returns it. A missing entry in
  // an existing directory is no error. Stops at the first entry that cannot be removed and
  // throws std::system_error naming it.
  static void Remove(const std::string& path);
};

}  // namespace tamsek
