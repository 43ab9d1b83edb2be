#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/MountInfo.h"

namespace tamsek {

// Tells whether the disk behind a Windows drive letter is NVMe, another solid-state disk or a
// rotating disk, asking only the storage stack (no data access).
class WindowsMediaKindResolver {
 public:
  static constexpr uint8_t kBusTypeNvme = 17;

  // Never fails: a root that is not a drive, a device that cannot be opened or queried, and a
  // volume spread over several disks give Unknown. Windows only.
  static MediaKind Probe(const std::string& root);
  static MediaKind Classify(std::optional<uint8_t> bus_type, std::optional<bool> seek_penalty);
  // "C:" for "C:\", "C:" and "C:/"; none for anything that is not a bare drive.
  static std::optional<std::string> DriveOf(std::string_view root);
  // "\\.\PhysicalDrive3" for disk 3.
  static std::string PhysicalDrivePath(uint32_t disk_number);
};

}  // namespace tamsek
