/*
 * Works out the drive kind from a device path. Names starting with nvme are settled by name alone;
 * for others the rotational attribute is read through the caller's function, first under the full
 * name, then without the partition suffix.
 */
#include "platform/linux/LinuxMediaKindResolver.h"

#include "util/TextTrim.h"

namespace tamsek {

namespace {

constexpr std::string_view kDevPrefix = "/dev/";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

MediaKind LinuxMediaKindResolver::Resolve(std::string_view device, const ReadFunction& read) {
  if (!device.starts_with(kDevPrefix)) return MediaKind::Unknown;
  std::string_view name = device.substr(kDevPrefix.size());
  if (name.empty() || name.find('/') != std::string_view::npos) return MediaKind::Unknown;
  if (name.starts_with("nvme")) return MediaKind::Nvme;
  for (const std::string& candidate : Candidates(name)) {
    std::optional<std::string> text = read("/sys/block/" + candidate + "/queue/rotational");
    // /sys/block lists whole disks, so sda1 has no entry of its own and the loop moves on to sda.
    if (!text) continue;
    // The attribute text ends in a newline, which would defeat the comparisons.
    std::string_view value = TrimAsciiWhitespace(*text);
    if (value == "1") return MediaKind::Hdd;
    if (value == "0") return MediaKind::Ssd;
  }
  return MediaKind::Unknown;
}

std::vector<std::string> LinuxMediaKindResolver::Candidates(std::string_view name) {
  std::vector<std::string> candidates{std::string(name)};
  std::string stripped = StripPartitionSuffix(name);
  if (!stripped.empty() && stripped != name) candidates.push_back(std::move(stripped));
  return candidates;
}

std::string LinuxMediaKindResolver::StripPartitionSuffix(std::string_view name) {
  size_t end = name.size();
  while (end > 0 && IsDigit(name[end - 1])) --end;
  // The p goes only when a digit stands before it: mmcblk0p1 is mmcblk0p by now and becomes
  // mmcblk0, while loop0 is loop and keeps its p.
  if (end < name.size() && end >= 2 && name[end - 1] == 'p' && IsDigit(name[end - 2])) --end;
  return std::string(name.substr(0, end));
}

}  // namespace tamsek
