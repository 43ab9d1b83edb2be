#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/MountInfo.h"

namespace tamsek {

// Tells the drive kind of a mount's device from the block-device attribute
// /sys/block/<name>/queue/rotational.
class LinuxMediaKindResolver {
 public:
  // Maps a file path to the file's text, or none when it cannot be read.
  using ReadFunction = std::function<std::optional<std::string>(const std::string& path)>;

  // Unknown for anything but a plain "/dev/<name>" device (mapper and by-id paths, network
  // sources) and when no rotational attribute decides.
  static MediaKind Resolve(std::string_view device, const ReadFunction& read);
  // The device name itself, then its name without a partition suffix when that differs.
  static std::vector<std::string> Candidates(std::string_view name);
  // sda1 -> sda, mmcblk0p1 -> mmcblk0, loop0 -> loop, 123 -> "".
  static std::string StripPartitionSuffix(std::string_view name);
};

}  // namespace tamsek
