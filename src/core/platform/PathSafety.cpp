#include "platform/PathSafety.h"

#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/PlatformShellException.h"
#include "platform/WindowsPathRules.h"
#include "util/OrdinalIgnoreCase.h"
#include "util/TextTrim.h"

namespace tamsek {

namespace {

constexpr const char* kEmptyPathMessage = "Refusing to delete: path is empty.";

std::string PosixFullPath(std::string_view path, const std::function<std::string()>& cwd) {
  std::string joined = path.starts_with('/') ? std::string(path) : cwd() + "/" + std::string(path);
  std::vector<std::string_view> parts;
  std::string_view rest = joined;
  for (size_t start = 0; start <= rest.size();) {
    size_t end = rest.find('/', start);
    if (end == std::string_view::npos) end = rest.size();
    std::string_view part = rest.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else {
      parts.push_back(part);
    }
  }
  std::string full;
  for (std::string_view part : parts) full.append("/").append(part);
  return full.empty() ? "/" : full;
}

// The caller's path as the messages quote it: a NUL, which would end the message text, is
// written as the symbol for null (U+2400), which no path can be mistaken for, as it could be for
// an escape such as a backslash and a zero.
std::string Quoted(const std::string& path) {
  std::string quoted;
  for (char c : path) {
    if (c == '\0') {
      quoted += "\xE2\x90\x80";
    } else {
      quoted += c;
    }
  }
  return quoted;
}

std::string_view TrimTrailingSeparators(std::string_view path) {
  size_t end = path.find_last_not_of("\\/");
  return end == std::string_view::npos ? std::string_view() : path.substr(0, end + 1);
}

}  // namespace

std::string PathSafety::CurrentDirectory() {
  std::u8string cwd = std::filesystem::current_path().u8string();
  return std::string(cwd.begin(), cwd.end());
}

std::string PathSafety::EnsureSafeToDelete(const std::string& path) {
#ifdef _WIN32
  constexpr Style kNativeStyle = Style::Windows;
#else
  constexpr Style kNativeStyle = Style::Posix;
#endif
  return EnsureSafeToDelete(path, kNativeStyle, &CurrentDirectory);
}

std::string PathSafety::EnsureSafeToDelete(const std::string& path, Style style,
                                           const std::function<std::string()>& current_directory) {
  if (TrimAsciiWhitespace(path).empty()) throw PlatformShellException(kEmptyPathMessage, nullptr);

  std::string full;
  try {
    if (path.find('\0') != std::string::npos) {
      throw std::invalid_argument("Null character in path.");
    }
    full = style == Style::Windows ? WindowsPathRules::FullPath(path, current_directory)
                                   : PosixFullPath(path, current_directory);
  } catch (const std::exception& e) {
    throw PlatformShellException("Refusing to delete: path '" + Quoted(path) +
                                     "' is not a valid filesystem path: " + e.what(),
                                 std::current_exception());
  }

  std::string_view trimmed = TrimTrailingSeparators(full);
  std::string_view root =
      TrimTrailingSeparators(style == Style::Windows ? WindowsPathRules::RootOf(full) : "/");
  if (trimmed.empty() || EqualsOrdinalIgnoreCase(trimmed, root)) {
    throw PlatformShellException(
        "Refusing to delete: path '" + Quoted(path) + "' resolves to a filesystem root.", nullptr);
  }
  // The root check trims both separators on every system, but on Posix a trailing backslash is
  // part of the last name, and the normalised path already ends without a '/'.
  return style == Style::Windows ? std::string(trimmed) : full;
}

}  // namespace tamsek
