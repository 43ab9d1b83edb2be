#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/ByHandleFileInformation.h"

namespace tamsek {

// The wide, extended-length form of a UTF-8 path, as the Windows file functions take it.
std::wstring ToWin32Path(const std::string& path);

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
// An open file or directory handle, closed on every path out of its scope.
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

struct FindCloser {
  void operator()(HANDLE handle) const { FindClose(handle); }
};
using UniqueFindHandle = std::unique_ptr<void, FindCloser>;

// Takes over what CreateFileW or FindFirstFileExW returned; empty when that was the invalid
// handle.
template <typename Unique>
Unique AdoptHandle(HANDLE handle) {
  return Unique(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

// Opens the path for reading (directories too; links are followed to their target) and reads
// its by-handle information. None when it cannot be opened or queried.
std::optional<ByHandleFileInformation> QueryByHandleInformation(const std::string& path);

}  // namespace tamsek
