/*
 * Builds Windows-style attribute bits and a modification time from lstat, stat and access, and
 * gives nothing when the path cannot be read or is not of the kind the caller asked for.
 */
#include "platform/EntryAttributes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

namespace tamsek {
namespace {

bool NameStartsWithDot(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  // By now "/home/.cache/" has become "/home/.cache", so the name found is ".cache".
  const size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return !name.empty() && name.front() == '.';
}

}  // namespace

std::optional<EntryAttributes> ReadEntryAttributes(const std::string& path, bool as_directory) {
  if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
  struct stat entry {};
  if (lstat(path.c_str(), &entry) != 0) return std::nullopt;
  const bool is_link = S_ISLNK(entry.st_mode);
  bool is_directory = S_ISDIR(entry.st_mode);
  if (is_link) {
    // A link counts as a directory when its target is one; a broken link counts as a file, since
    // stat fails.
    struct stat target {};
    is_directory = stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
  }
  if (is_directory != as_directory) return std::nullopt;

  uint32_t attributes = 0;
  if (access(path.c_str(), W_OK) != 0) attributes |= Bit(FileAttribute::ReadOnly);
  if (NameStartsWithDot(path)) attributes |= Bit(FileAttribute::Hidden);
  if (is_directory) attributes |= Bit(FileAttribute::Directory);
  if (is_link) attributes |= Bit(FileAttribute::ReparsePoint);
  if (attributes == 0) attributes = Bit(FileAttribute::Normal);

  // For a link this is the link's own time, as entry came from lstat; 5 s and 250000000 ns give
  // 5250.
  const int64_t msecs =
      static_cast<int64_t>(entry.st_mtim.tv_sec) * 1000 + entry.st_mtim.tv_nsec / 1000000;
  return EntryAttributes{msecs, attributes};
}

}  // namespace tamsek
