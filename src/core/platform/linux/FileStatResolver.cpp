#include "platform/FileStatResolver.h"

#include <sys/stat.h>

#include "platform/linux/LinuxStat.h"

namespace tamsek {

// Linux has no attributes to go by: every file is asked, and a link is taken as itself, as the
// listing counts it.
FileStat FileStatResolver::ResolveFile(const std::string& path, uint32_t /*attributes*/) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return {};
  return {static_cast<int64_t>(st.st_ino),
          linux_stat::CountedSizeBytes(st.st_size, static_cast<int64_t>(st.st_blocks))};
}

}  // namespace tamsek
