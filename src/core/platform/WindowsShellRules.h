#pragma once

#include <cstdint>
#include <string>

namespace tamsek {

// What the Windows shell hands to the system and says to the user, kept apart from the Win32
// calls so that it holds the same on every system.
class WindowsShellRules {
 public:
  // FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR | FOF_NOERRORUI: the program has asked
  // the user already and reports failures itself.
  static constexpr uint32_t kDeleteFlags = 0x0004 | 0x0010 | 0x0200 | 0x0400;
  static constexpr uint32_t kRecycleOnDelete = 0x80000;
  static constexpr const char* kFileOperationMissingMessage =
      "CoCreateInstance failed for IFileOperation";

  static uint32_t DeleteFlags(bool recycle) {
    return recycle ? kDeleteFlags | kRecycleOnDelete : kDeleteFlags;
  }
  // Explorer's argument that opens the item's folder with the item selected.
  static std::string ExplorerSelectArgument(const std::string& path);
  // One argument written so that the C runtime's command-line parser reads it back unchanged.
  static std::string QuoteArgument(const std::string& argument);

  static std::string OpenFolderFailed(const std::string& path, const std::string& cause);
  static std::string OpenFileFailed(const std::string& path, const std::string& cause);
  static std::string MoveToRecycleBinFailed(const std::string& path, const std::string& cause);
  static std::string PermanentDeleteFailed(const std::string& path, const std::string& cause);
  static std::string PropertiesFailed(const std::string& path, const std::string& cause);
  static std::string PropertiesWin32Failed(const std::string& path, uint32_t error);
};

}  // namespace tamsek
