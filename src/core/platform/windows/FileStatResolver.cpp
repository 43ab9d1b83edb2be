#include "platform/FileStatResolver.h"

#include <windows.h>

#include <exception>

#include "platform/WindowsListingRules.h"
#include "platform/windows/Win32File.h"

namespace tamsek {
namespace {

struct CompressedFileSize {
  DWORD low = 0;
  DWORD high = 0;
  DWORD last_error = 0;
};

// All bits set in the returned low half is also a valid low half, so the last error decides;
// it is cleared first so that an error left by an earlier call is not taken for this one.
CompressedFileSize QueryCompressedFileSize(const std::wstring& path) {
  CompressedFileSize size;
  SetLastError(ERROR_SUCCESS);
  size.low = GetCompressedFileSizeW(path.c_str(), &size.high);
  size.last_error = GetLastError();
  return size;
}

FileStat ResolveWindows(const std::string& path, uint32_t attributes) {
  if (!NeedsOnDiskSize(attributes)) return {};
  const CompressedFileSize size = QueryCompressedFileSize(ToWin32Path(path));
  return {.FileId = std::nullopt,
          .SizeBytes = CompressedFileSizeResult(size.low, size.high, size.last_error)};
}

}  // namespace

FileStat FileStatResolver::ResolveFile(const std::string& path, uint32_t attributes) {
  try {
    return ResolveWindows(path, attributes);
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace tamsek
