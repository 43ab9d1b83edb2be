#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace tamsek {

// One line of the mount table.
struct ParsedEntry {
  // Octal escapes decoded.
  std::string MountPoint;
  std::string FilesystemType;
  // As in the table, escapes not decoded.
  std::string Device;

  friend bool operator==(const ParsedEntry&, const ParsedEntry&) = default;
  std::string ToString() const;
};

// Lets GoogleTest print entries in failure messages.
void PrintTo(const ParsedEntry& entry, std::ostream* out);

// Takes the text of /proc/mounts apart: one mount per line, blank-separated fields device, mount
// point, type, options and two numbers; blanks, tabs, newlines and backslashes inside a field are
// written as \040, \011, \012 and \134.
class LinuxMountParser {
 public:
  // Every usable line whose type is not a pseudo file system, in table order.
  static std::vector<ParsedEntry> ParseAll(std::string_view text);
  // Every usable line whose mount point lies strictly below `root` (pseudo types included), in
  // table order, handed to `visit` one by one.
  static void EnumerateMatching(std::string_view text, std::string_view root,
                                const std::function<void(ParsedEntry)>& visit);
  // The entries of EnumerateMatching whose type is not a pseudo file system.
  static std::vector<ParsedEntry> Parse(std::string_view text, std::string_view root);
  // The mount points of the entries of EnumerateMatching whose type is a pseudo file system.
  static std::vector<std::string> ParsePseudoPaths(std::string_view text, std::string_view root);
  // Whether `path` (absolute, without "." or ".." parts) is itself a mount point in the table,
  // whatever the type.
  static bool IsMountPoint(std::string_view text, std::string_view path);

  // "/" for an empty path and for "/"; otherwise the path without its trailing '/' characters.
  static std::string NormalizePath(std::string_view path);
  static std::string UnescapeOctal(std::string_view field);

 private:
  static void ForEachEntry(std::string_view text, const std::function<void(ParsedEntry)>& visit);
};

}  // namespace tamsek
