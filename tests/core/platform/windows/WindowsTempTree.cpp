/*
 * Builds throwaway folders and files on disk for Windows tests and deletes them again. The
 * constructor creates a uniquely named root, the Make functions create entries below it by joining
 * a relative name to that root, and the destructor hands the root to RemoveTree. A failed creation
 * is reported as a non-fatal test failure, so the test goes on with a path that may not exist.
 * Parents must be made before their children, since one call creates one level.
 */
#include "WindowsTempTree.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "platform/windows/Win32File.h"
#include "util/Utf16Text.h"

namespace tamsek::testing {

void ExpectWin32(BOOL ok, const char* what) {
  EXPECT_TRUE(ok) << what << " failed with Windows error " << GetLastError();
}

WindowsTempTree::WindowsTempTree() {
  wchar_t temp[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  EXPECT_GT(length, 0u) << "no temporary folder";
  // The process id separates test programs running at once, the counter separates trees within one
  // program. GetTempPathW ends its result with a backslash, so none is added.
  static std::atomic<int> counter{0};
  root_ = Utf16ToUtf8(std::wstring_view(temp, length)) + "tamsek-test-" +
          std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++);
  ExpectWin32(CreateDirectoryW(ToWin32Path(root_).c_str(), nullptr), "CreateDirectoryW");
}

WindowsTempTree::~WindowsTempTree() { RemoveTree(ToWin32Path(root_)); }

std::string WindowsTempTree::PathOf(const std::string& relative) const {
  return root_ + "\\" + relative;
}

std::string WindowsTempTree::MakeDirectory(const std::string& relative) const {
  const std::string path = PathOf(relative);
  ExpectWin32(CreateDirectoryW(ToWin32Path(path).c_str(), nullptr), "CreateDirectoryW");
  return path;
}

std::string WindowsTempTree::MakeFile(const std::string& relative, size_t size, DWORD attributes,
                                      std::optional<uint64_t> last_write_time) const {
  const std::string path = PathOf(relative);
  const UniqueHandle file = AdoptHandle<UniqueHandle>(CreateFileW(
      ToWin32Path(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr));
  EXPECT_TRUE(file) << "CreateFileW failed with Windows error " << GetLastError();
  if (!file) return path;
  const std::string content(size, 'x');
  DWORD written = 0;
  ExpectWin32(
      WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr),
      "WriteFile");
  if (last_write_time) {
    // FILETIME holds the 64-bit value as two halves, low first: 0x0000000100000002 gives low 2 and
    // high 1.
    const FILETIME time{static_cast<DWORD>(*last_write_time),
                        static_cast<DWORD>(*last_write_time >> 32)};
    ExpectWin32(SetFileTime(file.get(), nullptr, nullptr, &time), "SetFileTime");
  }
  return path;
}

void RemoveTree(const std::wstring& extended_path) {
  const DWORD attributes = GetFileAttributesW(extended_path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    // Windows refuses to delete a read-only file, so its attributes are reset first.
    SetFileAttributesW(extended_path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(extended_path.c_str());
    return;
  }
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    WIN32_FIND_DATAW data;
    const std::wstring pattern = extended_path + L"\\*";
    const UniqueFindHandle find =
        AdoptHandle<UniqueFindHandle>(FindFirstFileW(pattern.c_str(), &data));
    if (find) {
      do {
        const std::wstring name = data.cFileName;
        // Entering "." would visit the same folder without end, and ".." would climb out of the
        // tree.
        if (name != L"." && name != L"..") RemoveTree(extended_path + L"\\" + name);
      } while (FindNextFileW(find.get(), &data));
    }
  }
  RemoveDirectoryW(extended_path.c_str());
}

}  // namespace tamsek::testing
