#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

namespace tamsek::testing {

// A fresh folder under the user's temporary folder, removed with everything in it (links
// themselves, never their targets) when the tree goes. Paths are UTF-8; every call goes through
// the extended-length form, so the tree may grow deeper than 260 characters.
class WindowsTempTree {
 public:
  WindowsTempTree();
  ~WindowsTempTree();
  WindowsTempTree(const WindowsTempTree&) = delete;
  WindowsTempTree& operator=(const WindowsTempTree&) = delete;

  const std::string& Root() const { return root_; }
  // `relative` below the root ('\' separated).
  std::string PathOf(const std::string& relative) const;

  std::string MakeDirectory(const std::string& relative) const;
  // A file of `size` bytes ('x' repeated), with the given attributes and last-write time.
  std::string MakeFile(const std::string& relative, size_t size,
                       DWORD attributes = FILE_ATTRIBUTE_NORMAL,
                       std::optional<uint64_t> last_write_time = std::nullopt) const;

 private:
  std::string root_;
};

// Removes a tree given in the extended-length form; reparse points are removed, not entered.
void RemoveTree(const std::wstring& extended_path);

// Fails the current test with the Windows error unless `ok`.
void ExpectWin32(BOOL ok, const char* what);

}  // namespace tamsek::testing
