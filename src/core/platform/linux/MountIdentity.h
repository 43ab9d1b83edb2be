#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>

namespace tamsek {

// Which mount an open file lies on. Unlike the device number it tells a bind mount from the
// file system it shows, so that a walk can stop at every mount point.
class MountIdentity {
 public:
  // The mount of `fd`, given what statx answered for it: statx's own mount id where the kernel
  // gave one (5.8 on), else the descriptor's entry under /proc/self/fdinfo (3.15 on); absent when
  // neither answers.
  static std::optional<uint64_t> Of(int fd, const struct statx& status);
  // The mount of the entry `name` relative to `dir_fd` (a path, with AT_FDCWD), given what statx
  // answered for it; the fallback opens the entry, following a link at its end where `follow`.
  static std::optional<uint64_t> OfEntry(int dir_fd, const char* name, bool follow,
                                         const struct statx& status);
  // The "mnt_id:" field of /proc/self/fdinfo/<fd>.
  static std::optional<uint64_t> FromFdinfo(int fd);
};

}  // namespace tamsek
