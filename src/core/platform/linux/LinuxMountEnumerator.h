#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/IMountEnumerator.h"
#include "platform/linux/LinuxMediaKindResolver.h"
#include "platform/linux/LinuxMountParser.h"

namespace tamsek {

// The size of a file system as statvfs tells it.
struct StatVfsFigures {
  int64_t TotalBytes = 0;
  // The bytes available to the current user; absent when the statistics cannot be read.
  std::optional<int64_t> FreeBytes;

  friend bool operator==(const StatVfsFigures&, const StatVfsFigures&) = default;
};

// The mounts of /proc/mounts with their sizes from statvfs and, in the list of all volumes, the
// drive kind from /sys/block. Never fails: an unreadable table gives empty lists.
class LinuxMountEnumerator final : public IMountEnumerator {
 public:
  // Where the enumerator reads from; the default constructor uses the machine's own sources.
  struct Sources {
    std::function<std::optional<std::string>()> ReadMountTable;
    std::function<StatVfsFigures(const std::string& path)> StatVfs;
    LinuxMediaKindResolver::ReadFunction ReadSysFile;
  };

  LinuxMountEnumerator();
  explicit LinuxMountEnumerator(Sources sources);

  std::vector<MountInfo> EnumerateUnder(const std::string& root) const override;
  std::vector<std::string> EnumerateAutoExcludedUnder(const std::string& root) const override;
  std::vector<MountInfo> EnumerateAll() const override;

  // The whole file, or none when it cannot be read.
  static std::optional<std::string> ReadSysFile(const std::string& path);
  // (frsize * blocks, frsize * bavail), or (0, none) when statvfs fails.
  static StatVfsFigures TryStatVfs(const std::string& path);

 private:
  std::string MountTable() const;
  MountInfo Describe(ParsedEntry entry, MediaKind media) const;

  Sources sources_;
};

}  // namespace tamsek
