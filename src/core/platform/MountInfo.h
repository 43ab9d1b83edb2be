#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace tamsek {

enum class MediaKind { Unknown = 0, Hdd = 1, Ssd = 2, Nvme = 3 };

std::string_view ToString(MediaKind kind);

// One mounted volume. Compared member by member, paths with regard to case.
struct MountInfo {
  // Windows: a drive root with its separator (C:\) or a folder without one (C:\Mnt\Data).
  // Linux: the mount point from the mount table.
  std::string Path;
  std::string FilesystemType;
  // 0 when it cannot be read.
  int64_t SizeBytes = 0;
  bool IsNetworkMount = false;
  // Always absent on Linux.
  std::optional<std::string> Label;
  // The bytes available to the current user; absent when they cannot be read.
  std::optional<int64_t> FreeBytes;
  // Unknown except in the list of all volumes.
  MediaKind Media = MediaKind::Unknown;

  friend bool operator==(const MountInfo&, const MountInfo&) = default;

  // "MountInfo { Path = ..., ..., Media = Ssd }"
  std::string ToString() const;

  // The type names of the Linux mount table that stand for network and for pseudo file systems;
  // membership ignores case.
  static const std::array<std::string_view, 18> NetworkFilesystemTypes;
  static const std::array<std::string_view, 23> PseudoFilesystemTypes;
  static bool IsNetworkFilesystemType(std::string_view type);
  static bool IsPseudoFilesystemType(std::string_view type);
};

// Lets GoogleTest print records in failure messages.
void PrintTo(const MountInfo& info, std::ostream* out);

}  // namespace tamsek
