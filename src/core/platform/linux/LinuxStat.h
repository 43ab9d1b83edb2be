#pragma once

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstdint>
#include "scanning/IFileSystem.h"

namespace tamsek::linux_stat {

// Files up to this length are kept inline by some file systems and occupy no blocks of their
// own, so their allocated size says nothing about them.
inline constexpr int64_t kInlineFileLimit = 4096;

// The bytes a file counts for: its length, or what it occupies on disk when that is less
// (sparse, or compressed by the file system) for files above the inline limit.
inline int64_t CountedSizeBytes(int64_t length, int64_t blocks) {
  const int64_t allocated = blocks * 512;
  return length > kInlineFileLimit && allocated < length ? allocated : length;
}

// The device number as stat's st_dev gives it, from statx's two halves.
inline int64_t DeviceOf(const struct statx& sx) {
  return static_cast<int64_t>(makedev(sx.stx_dev_major, sx.stx_dev_minor));
}

// The identity (device and inode) statx gave for a file.
inline DirectoryNode::Identity IdentityOf(const struct statx& sx) {
  return DirectoryNode::Identity{DeviceOf(sx), sx.stx_ino};
}

// "." and "..", which a directory listing leaves out.
inline bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Access refusals are absorbed as such; every other system error is an I/O error.
inline FileSystemError::Kind ErrorKindOf(int error) {
  return error == EACCES || error == EPERM ? FileSystemError::Kind::AccessDenied
                                           : FileSystemError::Kind::Io;
}

}  // namespace tamsek::linux_stat
