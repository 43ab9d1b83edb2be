#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/DirectoryNode.h"
#include "platform/FileStatResolver.h"
#include "scanning/IFileSystem.h"

namespace tamsek {

// The rules of listing a Windows directory that need no Windows API, so they are tested on
// every system. The calls themselves live in platform/windows/.

// File attribute bits as the Windows API defines them.
inline constexpr uint32_t kWindowsAttributeDirectory = 0x10;
inline constexpr uint32_t kWindowsAttributeSparseFile = 0x200;
inline constexpr uint32_t kWindowsAttributeReparsePoint = 0x400;
inline constexpr uint32_t kWindowsAttributeCompressed = 0x800;

// Only compressed and sparse files occupy a different number of bytes than their length.
inline bool NeedsOnDiskSize(uint32_t attributes) {
  return (attributes & (kWindowsAttributeCompressed | kWindowsAttributeSparseFile)) != 0;
}

// The extended-length form of an absolute path ("\\?\C:\..." or "\\?\UNC\server\share\..."),
// which the Windows API opens at any depth instead of failing beyond 260 characters. That form
// takes every name literally, so the path is normalised here as Windows would otherwise do it:
// '/' becomes '\', repeated separators and "." go, ".." removes the name before it (never the
// drive or share). Names are kept as they are, trailing dots and blanks included, so entries
// with such names open too. Paths already in the "\\?\" or "\\.\" form, relative paths and
// paths rooted without a drive are returned unchanged.
std::string ExtendedLengthPath(std::string_view path);

// The search pattern that enumerates every entry of a directory.
std::string EnumerationPattern(std::string_view directory_path);

// Access denied and its like are AccessDenied; every other error code is Io.
FileSystemError::Kind WindowsErrorKind(uint32_t error_code);
FileSystemError WindowsListingError(const std::string& path, uint32_t error_code);

// The outcome of GetCompressedFileSizeW: the low half it returned, the high half it wrote and
// the thread's last error captured right after the call (cleared right before it). The all-ones
// low half means failure only when an error was set; it is also the low half of real sizes.
std::optional<int64_t> CompressedFileSizeResult(uint32_t low, uint32_t high, uint32_t last_error);

// What a listing asks beyond the enumeration, only for the entries that need it.
struct WindowsLinkTarget {
  std::optional<int64_t> VolumeId;
  std::optional<DirectoryNode::Identity> Identity;
};

class WindowsEntryProbes {
 public:
  virtual ~WindowsEntryProbes() = default;
  // For a directory entry that is a reparse point (junction, symbolic link, mounted volume).
  virtual WindowsLinkTarget ProbeLink(const std::string& path) const = 0;
  // For a file that is compressed or sparse.
  virtual FileStat ProbeFile(const std::string& path, uint32_t attributes) const = 0;
};

// Turns a directory's raw enumeration entries, in order, into its listing.
class WindowsListingBuilder {
 public:
  WindowsListingBuilder(std::string_view directory_path, const WindowsEntryProbes& probes)
      : directory_path_(directory_path), probes_(probes) {}

  // One entry as the enumeration gives it: UTF-8 name, attributes, logical length and the
  // last-write time as a Windows file time. "." and ".." are dropped.
  void Add(std::string name, uint32_t attributes, uint64_t length, uint64_t last_write_time);
  // Names in a real directory never repeat.
  DirectoryListing Build() &&;

 private:
  std::string_view directory_path_;
  const WindowsEntryProbes& probes_;
  std::vector<ListedFile> files_;
  std::vector<ListedDirectory> directories_;
};

inline uint64_t CombineHalves(uint32_t high, uint32_t low) { return (uint64_t{high} << 32) | low; }

}  // namespace tamsek
