#include "platform/linux/MountParents.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <tuple>

#include "platform/linux/LinuxMountEnumerator.h"
#include "platform/linux/LinuxMountParser.h"
#include "platform/linux/LinuxStat.h"

namespace tamsek {

namespace {

bool Before(const DirectoryNode::Identity& a, const DirectoryNode::Identity& b) {
  return std::tie(a.volume, a.id) < std::tie(b.volume, b.id);
}

std::optional<DirectoryNode::Identity> IdentifyNow(const std::string& directory) {
  struct statx sx;
  if (statx(AT_FDCWD, directory.c_str(), AT_NO_AUTOMOUNT | AT_STATX_SYNC_AS_STAT, STATX_INO, &sx) !=
      0) {
    return std::nullopt;
  }
  return linux_stat::IdentityOf(sx);
}

}  // namespace

MountParents MountParents::Read() {
  const std::optional<std::string> table = LinuxMountEnumerator::ReadSysFile("/proc/self/mounts");
  return table ? FromTable(*table, &IdentifyNow) : MountParents();
}

MountParents MountParents::FromTable(std::string_view table, const Identify& identify) {
  MountParents parents;
  parents.known_ = true;
  LinuxMountParser::EnumerateMatching(table, "/", [&](const ParsedEntry& entry) {
    const std::string point = LinuxMountParser::NormalizePath(entry.MountPoint);
    const size_t slash = point.rfind('/');
    if (slash == std::string::npos) return;
    if (auto parent = identify(slash == 0 ? std::string("/") : point.substr(0, slash))) {
      parents.sorted_.push_back(*parent);
    }
  });
  std::sort(parents.sorted_.begin(), parents.sorted_.end(), &Before);
  parents.sorted_.erase(std::unique(parents.sorted_.begin(), parents.sorted_.end()),
                        parents.sorted_.end());
  return parents;
}

bool MountParents::MayHoldMountPoint(const DirectoryNode::Identity& directory) const {
  return !known_ || std::binary_search(sorted_.begin(), sorted_.end(), directory, &Before);
}

}  // namespace tamsek
