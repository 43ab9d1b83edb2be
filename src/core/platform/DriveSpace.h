#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tamsek {

// The capacity figures of the drive that a scanned folder is the root of.
struct DriveSpace {
  int64_t TotalBytes = 0;
  // The bytes available to the current user.
  int64_t AvailableBytes = 0;

  friend bool operator==(const DriveSpace&, const DriveSpace&) = default;

  // The figures when `path` is the root of its drive: on Windows a drive root such as C:\ (case
  // and trailing separators ignored), on Linux the mount point of the file system that holds the
  // folder (links resolved). None for any other folder and when the figures cannot be read;
  // never fails.
  static std::optional<DriveSpace> TryReadForRoot(const std::string& path);
};

}  // namespace tamsek
