#include "platform/WindowsListingRules.h"

#include <limits>
#include <utility>

#include "model/Timestamp.h"
#include "util/DriveLetter.h"

namespace tamsek {
namespace {

constexpr std::string_view kExtendedPrefix = R"(\\?\)";
constexpr std::string_view kDevicePrefix = R"(\\.\)";
constexpr std::string_view kExtendedUncPrefix = R"(\\?\UNC\)";

// Windows error codes that mean the caller may not open or read the directory.
constexpr uint32_t kErrorAccessDenied = 5;
constexpr uint32_t kErrorNetworkAccessDenied = 65;
constexpr uint32_t kErrorPrivilegeNotHeld = 1314;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Splits off the next name of `rest`, skipping leading separators. Empty when none is left.
std::string_view NextName(std::string_view& rest) {
  size_t start = 0;
  while (start < rest.size() && IsSeparator(rest[start])) ++start;
  size_t end = start;
  while (end < rest.size() && !IsSeparator(rest[end])) ++end;
  std::string_view name = rest.substr(start, end - start);
  rest.remove_prefix(end);
  return name;
}

// Appends the names of `rest` to `out`, whose first `root_length` bytes (ending in '\') are the
// drive or share and are never removed.
void AppendNormalisedNames(std::string& out, size_t root_length, std::string_view rest) {
  while (true) {
    const std::string_view name = NextName(rest);
    if (name.empty()) break;
    if (name == ".") continue;
    if (name == "..") {
      // Every kept name ends in '\'; the one before it ends the name to drop.
      if (out.size() > root_length) out.resize(out.find_last_of('\\', out.size() - 2) + 1);
      continue;
    }
    out.append(name);
    out.push_back('\\');
  }
  // The drive or share root keeps its separator; below it none trails.
  if (out.size() > root_length) out.pop_back();
}

// The Windows path join on every system, so these rules give the same paths everywhere.
std::string JoinWindowsPath(std::string_view directory, std::string_view name) {
  std::string joined(directory);
  if (!joined.empty() && !IsSeparator(joined.back())) joined.push_back('\\');
  joined.append(name);
  return joined;
}

}  // namespace

std::string ExtendedLengthPath(std::string_view path) {
  if (path.starts_with(kExtendedPrefix) || path.starts_with(kDevicePrefix)) {
    return std::string(path);
  }
  std::string out;
  out.reserve(path.size() + kExtendedUncPrefix.size() + 1);
  if (StartsWithDriveLetter(path) && path.size() >= 3 && IsSeparator(path[2])) {
    out.append(kExtendedPrefix);
    out.append(path.substr(0, 2));
    out.push_back('\\');
    path.remove_prefix(3);
  } else if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    std::string_view rest = path.substr(2);
    const std::string_view server = NextName(rest);
    const std::string_view share = NextName(rest);
    // "//?/" and "//./" are device forms with other rules; a server without a share is no path.
    if (server.empty() || share.empty() || server == "?" || server == ".") {
      return std::string(path);
    }
    out.append(kExtendedUncPrefix);
    out.append(server);
    out.push_back('\\');
    out.append(share);
    out.push_back('\\');
    path = rest;
  } else {
    return std::string(path);
  }
  AppendNormalisedNames(out, out.size(), path);
  return out;
}

std::string EnumerationPattern(std::string_view directory_path) {
  return JoinWindowsPath(directory_path, "*");
}

FileSystemError::Kind WindowsErrorKind(uint32_t error_code) {
  switch (error_code) {
    case kErrorAccessDenied:
    case kErrorNetworkAccessDenied:
    case kErrorPrivilegeNotHeld:
      return FileSystemError::Kind::AccessDenied;
    default:
      return FileSystemError::Kind::Io;
  }
}

FileSystemError WindowsListingError(const std::string& path, uint32_t error_code) {
  return FileSystemError(
      WindowsErrorKind(error_code),
      "Couldn't list '" + path + "': Windows error " + std::to_string(error_code));
}

std::optional<int64_t> CompressedFileSizeResult(uint32_t low, uint32_t high, uint32_t last_error) {
  if (low == std::numeric_limits<uint32_t>::max() && last_error != 0) return std::nullopt;
  return static_cast<int64_t>(CombineHalves(high, low));
}

void WindowsListingBuilder::Add(std::string name, uint32_t attributes, uint64_t length,
                                uint64_t last_write_time) {
  if (name == "." || name == "..") return;
  if ((attributes & kWindowsAttributeDirectory) != 0) {
    ListedDirectory directory;
    directory.Name = std::move(name);
    // Junctions, directory symbolic links and mounted volume folders alike may lead to another
    // volume; only for them is the target's identity worth a handle.
    if ((attributes & kWindowsAttributeReparsePoint) != 0) {
      directory.IsSymlink = true;
      WindowsLinkTarget target =
          probes_.ProbeLink(JoinWindowsPath(directory_path_, directory.Name));
      directory.VolumeId = target.VolumeId;
      directory.Identity = target.Identity;
    }
    directories_.push_back(std::move(directory));
    return;
  }
  ListedFile file;
  file.Name = std::move(name);
  constexpr auto kMaxSize = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  file.SizeBytes = static_cast<int64_t>(length < kMaxSize ? length : kMaxSize);
  if (NeedsOnDiskSize(attributes)) {
    const FileStat stat =
        probes_.ProbeFile(JoinWindowsPath(directory_path_, file.Name), attributes);
    if (stat.SizeBytes) file.SizeBytes = *stat.SizeBytes;
    file.FileId = stat.FileId;
  }
  file.LastModified = Timestamp::FromFileTime(last_write_time);
  files_.push_back(std::move(file));
}

DirectoryListing WindowsListingBuilder::Build() && {
  return DirectoryListing(std::move(files_), std::move(directories_), /*names_unique=*/true);
}

}  // namespace tamsek
