/*
 * Reads a drive's total and available bytes, but only for a path whose full form is a drive root.
 * Every other path, a failed query and an exception all give none, so callers need no error
 * handling.
 */
#include <windows.h>

#include "platform/DriveSpace.h"
#include "platform/PathSafety.h"
#include "platform/WindowsPathRules.h"
#include "util/DriveLetter.h"
#include "util/Utf16Text.h"

namespace tamsek {

std::optional<DriveSpace> DriveSpace::TryReadForRoot(const std::string& path) {
  try {
    if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
    std::string full = WindowsPathRules::FullPath(path, &PathSafety::CurrentDirectory);
    std::string_view root = WindowsPathRules::RootOf(full);
    // Drive letters only: "C:\".
    if (root.size() != 3 || !StartsWithDriveLetter(root)) return std::nullopt;
    // Only the root itself, with or without its separators, counts.
    if (full.find_last_not_of('\\') != 1) return std::nullopt;
    ULARGE_INTEGER available{};
    ULARGE_INTEGER total{};
    if (!GetDiskFreeSpaceExW(Utf8ToUtf16<wchar_t>(root).c_str(), &available, &total, nullptr)) {
      return std::nullopt;
    }
    // The available figure is what the calling user may still use, which a quota can make smaller
    // than the volume's free space.
    return DriveSpace{static_cast<int64_t>(total.QuadPart),
                      static_cast<int64_t>(available.QuadPart)};
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace tamsek
