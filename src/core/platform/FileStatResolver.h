#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tamsek {

// What a plain directory listing does not give about a file. Both absent: nothing is known.
struct FileStat {
  std::optional<int64_t> FileId;
  // The number of bytes the file occupies on disk.
  std::optional<int64_t> SizeBytes;

  friend bool operator==(const FileStat&, const FileStat&) = default;
};

// Never fails: any error inside gives a FileStat with both fields absent.
class FileStatResolver {
 public:
  // `attributes` are the entry's Windows file attributes (compressed 0x800, sparse 0x200); on
  // Linux they are ignored.
  static FileStat ResolveFile(const std::string& path, uint32_t attributes);
};

}  // namespace tamsek
