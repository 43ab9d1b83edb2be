/*
 * Decides a disk's kind from values already queried and builds the names used for drives and
 * disks, without calling the system itself.
 */
#include "platform/WindowsMediaKindResolver.h"

#include "util/DriveLetter.h"

namespace tamsek {

MediaKind WindowsMediaKindResolver::Classify(std::optional<uint8_t> bus_type,
                                             std::optional<bool> seek_penalty) {
  // Tested first, so NVMe is recognised even without a seek-penalty answer; an absent bus type
  // compares unequal.
  if (bus_type == kBusTypeNvme) return MediaKind::Nvme;
  if (!seek_penalty) return MediaKind::Unknown;
  return *seek_penalty ? MediaKind::Hdd : MediaKind::Ssd;
}

std::optional<std::string> WindowsMediaKindResolver::DriveOf(std::string_view root) {
  // "C:\Data" stays longer than two characters after trimming, so the size test below refuses it.
  size_t end = root.find_last_not_of("\\/");
  std::string_view drive =
      end == std::string_view::npos ? std::string_view() : root.substr(0, end + 1);
  if (drive.size() != 2 || !StartsWithDriveLetter(drive)) return std::nullopt;
  return std::string(drive);
}

std::string WindowsMediaKindResolver::PhysicalDrivePath(uint32_t disk_number) {
  return "\\\\.\\PhysicalDrive" + std::to_string(disk_number);
}

}  // namespace tamsek
