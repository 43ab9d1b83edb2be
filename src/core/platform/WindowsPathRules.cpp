/*
 * Turns a Windows path into a full one by text alone, without asking the system whether anything
 * exists. FullPath first makes every separator a '\', because the other functions look only for
 * that one. A path with a complete root is split by RootOf and rebuilt by JoinResolved; other
 * forms are first completed from the current directory and then sent through FullPath again.
 */
#include "platform/WindowsPathRules.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <vector>

#include "util/AsciiCase.h"
#include "util/DriveLetter.h"

namespace tamsek {

namespace {

bool IsDriveRootPrefix(std::string_view path) {
  return StartsWithDriveLetter(path) && path.size() >= 3 && path[2] == '\\';
}

// The end of the part that starts at `from`: the next '\' or the end of the path.
size_t PartEnd(std::string_view path, size_t from) {
  size_t end = path.find('\\', from);
  return end == std::string_view::npos ? path.size() : end;
}

// Resolves the parts after the root and appends them to it.
std::string JoinResolved(std::string_view root, std::string_view rest) {
  std::vector<std::string_view> parts;
  // Runs up to and including rest.size(), where PartEnd yields one last empty part; start then
  // passes the end and the loop stops.
  for (size_t start = 0; start <= rest.size();) {
    size_t end = PartEnd(rest, start);
    std::string_view part = rest.substr(start, end - start);
    start = end + 1;
    if (part == "..") {
      // With no part left, ".." is dropped, so the result can't climb above the root.
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    // Trailing dots and blanks are cut, which also removes "." and the empty parts between doubled
    // separators. Below C:\, "a\.\b\..\c." gives C:\a\c.
    size_t kept = part.find_last_not_of(". ");
    if (kept != std::string_view::npos) parts.push_back(part.substr(0, kept + 1));
  }
  std::string full(root);
  for (std::string_view part : parts) {
    if (!full.empty() && full.back() != '\\') full.push_back('\\');
    full.append(part);
  }
  return full;
}

}  // namespace

std::string_view WindowsPathRules::RootOf(std::string_view full_path) {
  std::string_view p = full_path;
  if (p.starts_with("\\\\?\\") || p.starts_with("\\\\.\\")) {
    size_t start = 4;
    if (AsciiStartsWithIgnoreCase(p.substr(start), "UNC\\")) {
      size_t server_end = PartEnd(p, start + 4);
      // Covers server and share without the separator after them: "\\?\UNC\srv\data\x" gives
      // "\\?\UNC\srv\data".
      return p.substr(0, server_end < p.size() ? PartEnd(p, server_end + 1) : server_end);
    }
    size_t end = PartEnd(p, start);
    // Includes the separator when there is one, so "\\?\C:\x" gives "\\?\C:\".
    return p.substr(0, std::min(end + 1, p.size()));
  }
  if (p.starts_with("\\\\")) {
    size_t server_end = PartEnd(p, 2);
    return p.substr(0, server_end < p.size() ? PartEnd(p, server_end + 1) : server_end);
  }
  if (StartsWithDriveLetter(p)) return p.substr(0, p.size() >= 3 && p[2] == '\\' ? 3 : 2);
  if (p.starts_with('\\')) return p.substr(0, 1);
  return {};
}

std::string WindowsPathRules::FullPath(std::string_view path,
                                       const std::function<std::string()>& current_directory) {
  std::string p(path);
  std::replace(p.begin(), p.end(), '/', '\\');
  // This form takes names literally, so dots and ".." in it stay unresolved.
  if (p.starts_with("\\\\?\\")) return p;
  if (p.starts_with("\\\\") || IsDriveRootPrefix(p)) {
    std::string_view root = RootOf(p);
    return JoinResolved(root, std::string_view(p).substr(root.size()));
  }

  std::string cwd = current_directory();
  std::replace(cwd.begin(), cwd.end(), '/', '\\');
  // Guarantees that the paths built below have a complete root, so the nested FullPath call
  // doesn't come back here.
  if (!cwd.starts_with("\\\\") && !IsDriveRootPrefix(cwd)) {
    throw std::invalid_argument("The current directory is not a full path.");
  }
  auto resolve = [&cwd](const std::string& full) { return FullPath(full, [&cwd] { return cwd; }); };
  if (StartsWithDriveLetter(p)) {
    // "C:name" is relative to the current directory when that is on drive C, else to C:\.
    bool on_current_drive =
        AsciiEqualsIgnoreCase(std::string_view(cwd).substr(0, 2), std::string_view(p).substr(0, 2));
    return resolve((on_current_drive ? cwd : p.substr(0, 2)) + "\\" + p.substr(2));
  }
  // Keeps only the drive or share of the current directory: with C:\a, "\b" becomes "C:\\b", and
  // the doubled separator goes when the parts are resolved.
  if (p.starts_with('\\')) return resolve(std::string(RootOf(cwd)) + p);
  return resolve(cwd + "\\" + p);
}

}  // namespace tamsek
