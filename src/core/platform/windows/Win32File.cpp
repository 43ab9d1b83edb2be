/*
 * Converts UTF-8 paths to the wide extended-length form and reads by-handle information through a
 * handle that is closed before the function returns.
 */
#include "platform/windows/Win32File.h"

#include <bit>

#include "platform/WindowsListingRules.h"
#include "util/Utf16Text.h"

namespace tamsek {

// The bit_cast below needs equal sizes. It copies raw bytes, so the fields must also keep the
// system structure's order and widths.
static_assert(sizeof(ByHandleFileInformation) == sizeof(BY_HANDLE_FILE_INFORMATION));

std::wstring ToWin32Path(const std::string& path) {
  return Utf8ToUtf16<wchar_t>(ExtendedLengthPath(path));
}

std::optional<ByHandleFileInformation> QueryByHandleInformation(const std::string& path) {
  const std::wstring wide = ToWin32Path(path);
  // Backup semantics let directories open as well as files.
  const UniqueHandle handle = AdoptHandle<UniqueHandle>(CreateFileW(
      wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  // A path that cannot be opened and a failed query look the same to the caller.
  if (!handle) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(handle.get(), &information)) return std::nullopt;
  return std::bit_cast<ByHandleFileInformation>(information);
}

}  // namespace tamsek
