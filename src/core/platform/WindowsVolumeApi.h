#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/MountInfo.h"

namespace tamsek {

// The drive types Windows reports, with its own numbers.
enum class WindowsDriveType {
  Unknown = 0,
  NoRootDirectory = 1,
  Removable = 2,
  Fixed = 3,
  Network = 4,
  CdRom = 5,
  Ram = 6
};

// The Windows volume and drive queries that the mount listing makes, one thin call each, so that
// the listing's rules run against a stand-in on every system. Text is UTF-8. Nothing here throws
// unless it says so.
class WindowsVolumeApi {
 public:
  static constexpr uint32_t kErrorMoreData = 234;

  struct PathNamesAnswer {
    bool Ok = false;
    // The thread's last error when the call failed.
    uint32_t Error = 0;
    // On ERROR_MORE_DATA, the length the call needs.
    uint32_t ReportedLength = 0;
    // NUL-terminated paths followed by an empty one, as the call filled the buffer.
    std::string Buffer;
  };
  struct VolumeInformation {
    std::string Label;
    std::string FilesystemName;
  };
  struct DiskSpace {
    int64_t TotalBytes = 0;
    int64_t AvailableBytes = 0;
  };

  virtual ~WindowsVolumeApi() = default;

  // The root directories of the logical drives ("C:\"), in the system's order. Throws when the
  // list cannot be read.
  virtual std::vector<std::string> ListLogicalDriveRoots() = 0;
  // Whether the drive's root directory exists (false for an empty card reader or optical drive).
  virtual bool RootExists(const std::string& root) = 0;
  virtual WindowsDriveType DriveTypeOf(const std::string& root) = 0;
  // Hands each volume name ("\\?\Volume{...}\") of the system's volume search to `visit`.
  virtual void ForEachVolume(const std::function<void(const std::string& volume)>& visit) = 0;
  // One GetVolumePathNamesForVolumeNameW call with a buffer of `length` characters.
  virtual PathNamesAnswer QueryVolumePathNames(const std::string& volume, uint32_t length) = 0;
  virtual std::optional<VolumeInformation> ReadVolumeInformation(const std::string& volume) = 0;
  virtual std::optional<DiskSpace> ReadDiskSpace(const std::string& path) = 0;
  virtual MediaKind ProbeMediaKind(const std::string& root) = 0;
};

}  // namespace tamsek
