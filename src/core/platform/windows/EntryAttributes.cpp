/*
 * Reads an entry's last write time, in milliseconds since 1970, and its raw attribute bits. None
 * comes back when the entry cannot be read or is not of the kind, file or directory, that the
 * caller expects.
 */
#include "platform/EntryAttributes.h"

#include <windows.h>

#include "util/Utf16Text.h"

namespace tamsek {

std::optional<EntryAttributes> ReadEntryAttributes(const std::string& path, bool as_directory) {
  if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
  const std::wstring wide = Utf8ToUtf16<wchar_t>(path);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  const bool is_directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (is_directory != as_directory) return std::nullopt;
  // FILETIME counts 100 ns steps from 1601-01-01 UTC.
  constexpr int64_t kUnixEpochInFileTime = 116444736000000000;
  const int64_t file_time = (static_cast<int64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                            data.ftLastWriteTime.dwLowDateTime;
  // One millisecond is 10000 steps: a file time 10000000 steps past the epoch gives 1000. Times
  // before 1970 come out negative.
  return EntryAttributes{(file_time - kUnixEpochInFileTime) / 10000, data.dwFileAttributes};
}

}  // namespace tamsek
