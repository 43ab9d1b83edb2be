#pragma once

#include <functional>
#include <string>

namespace tamsek {

class TreeRemover {
 public:
  // Deletes a file, or a directory with everything below it, without following symbolic links:
  // a link, at the top or inside the tree, is removed and what it points to is left alone. The
  // path is resolved once, to its directory; everything after works relative to descriptors, so
  // a component swapped for a link meanwhile redirects nothing. It stays on the directory's own
  // mount: a mount point inside the tree (another file system or a bind mount) is not entered,
  // its data not being part of what the user saw, and the delete stops there; a mount point at
  // the top is refused before anything goes. Any depth is deleted with a bounded number of
  // descriptors. `path` must be normalised (no "." or ".." parts, no trailing separator), as
  // PathSafety returns it. A missing entry in an existing directory is no error. Stops at the
  // first entry that cannot be removed and throws std::system_error naming it.
  static void Remove(const std::string& path);
  // Removes the directory `name` of the directory open as `parent` (any descriptor, O_PATH will
  // do) in the same way, naming it `path` in errors. `check` is handed the directory's
  // descriptor, opened without following a link, before anything is removed, and throws to stop
  // the delete; the name must still lead to that directory when it is finally removed.
  static void RemoveDirectoryIn(int parent, const std::string& name, const std::string& path,
                                const std::function<void(int directory)>& check);
};

}  // namespace tamsek
