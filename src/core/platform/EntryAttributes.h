#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tamsek {

// The platform's file attribute bits, as the properties dialog names them. On Linux the entry
// reader maps what the file system offers onto them; on Windows they are the real bits.
enum class FileAttribute : uint32_t {
  ReadOnly = 0x1,
  Hidden = 0x2,
  System = 0x4,
  Directory = 0x10,
  Archive = 0x20,
  Device = 0x40,
  Normal = 0x80,
  Temporary = 0x100,
  SparseFile = 0x200,
  ReparsePoint = 0x400,
  Compressed = 0x800,
  Offline = 0x1000,
  NotContentIndexed = 0x2000,
  Encrypted = 0x4000,
  IntegrityStream = 0x8000,
  NoScrubData = 0x20000,
};

constexpr uint32_t Bit(FileAttribute attribute) { return static_cast<uint32_t>(attribute); }

// What the file system tells about one entry.
struct EntryAttributes {
  // The last write time, in milliseconds since 1970-01-01 UTC.
  int64_t LastWriteMsecsUtc = 0;
  // FileAttribute bits.
  uint32_t Attributes = 0;
};

// Reads the entry at `path` (UTF-8 on Windows, the system's bytes elsewhere) as a directory or
// as a file. None when there is no entry of that kind at the path or it cannot be read; never
// fails otherwise.
//
// On Linux the entry itself is read, not the target of a symbolic link: a link reports
// ReparsePoint and its own time, and counts as a directory when its target is one. ReadOnly
// means the user may not write the entry, Hidden that its name starts with '.'; Normal stands
// alone when no other bit applies.
std::optional<EntryAttributes> ReadEntryAttributes(const std::string& path, bool as_directory);

}  // namespace tamsek
