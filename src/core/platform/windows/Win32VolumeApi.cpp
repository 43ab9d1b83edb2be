/*
 * Answers volume and drive questions by calling the system directly. Text goes in and out as UTF-8
 * and is converted around each call. Apart from the drive list, which throws Win32Error, a failed
 * system call shows in the result or simply ends the walk over volumes.
 */
#include "platform/windows/Win32VolumeApi.h"

#include <windows.h>

#include <memory>

#include "platform/WindowsMediaKindResolver.h"
#include "platform/WindowsMountEnumerator.h"
#include "platform/windows/Win32ErrorText.h"
#include "util/Utf16Text.h"

namespace tamsek {

namespace {

constexpr DWORD kVolumeNameLength = 260;

std::wstring Wide(const std::string& text) { return Utf8ToUtf16<wchar_t>(text); }

std::string Utf8(std::wstring_view text) { return Utf16ToUtf8<wchar_t>(text); }

// A volume search handle must be closed with FindVolumeClose, not CloseHandle, hence a closer of
// its own.
struct VolumeSearchCloser {
  void operator()(HANDLE handle) const { FindVolumeClose(handle); }
};

}  // namespace

std::vector<std::string> Win32VolumeApi::ListLogicalDriveRoots() {
  DWORD length = GetLogicalDriveStringsW(0, nullptr);
  std::wstring buffer(length, L'\0');
  DWORD written = length == 0 ? 0 : GetLogicalDriveStringsW(length, buffer.data());
  // A result above the buffer's length means that the list did not fit, so the buffer holds no
  // usable text.
  if (written == 0 || written > length) throw Win32Error(GetLastError());
  return WindowsMountEnumerator::SplitPathList(Utf8(std::wstring_view(buffer.data(), written)));
}

bool Win32VolumeApi::RootExists(const std::string& root) {
  DWORD attributes = GetFileAttributesW(Wide(root).c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set and would pass the directory test, so it is ruled out
  // first.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

WindowsDriveType Win32VolumeApi::DriveTypeOf(const std::string& root) {
  UINT type = GetDriveTypeW(Wide(root).c_str());
  // Only values up to DRIVE_RAMDISK are cast; a higher one becomes Unknown.
  return type <= DRIVE_RAMDISK ? static_cast<WindowsDriveType>(type) : WindowsDriveType::Unknown;
}

void Win32VolumeApi::ForEachVolume(const std::function<void(const std::string& volume)>& visit) {
  wchar_t name[kVolumeNameLength] = {};
  HANDLE handle = FindFirstVolumeW(name, kVolumeNameLength);
  if (handle == INVALID_HANDLE_VALUE) return;
  // Closed on every way out, a failing visit included.
  std::unique_ptr<void, VolumeSearchCloser> search(handle);
  for (;;) {
    visit(Utf8(name));
    // Clears the previous name, so that nothing of a longer one is left behind the next.
    std::fill(std::begin(name), std::end(name), L'\0');
    // Any failure ends the walk, whether the volumes ran out or the search broke off.
    if (!FindNextVolumeW(search.get(), name, kVolumeNameLength)) break;
  }
}

WindowsVolumeApi::PathNamesAnswer Win32VolumeApi::QueryVolumePathNames(const std::string& volume,
                                                                       uint32_t length) {
  std::wstring buffer(length, L'\0');
  DWORD returned = 0;
  if (!GetVolumePathNamesForVolumeNameW(Wide(volume).c_str(), buffer.data(), length, &returned)) {
    // When the buffer was too small, returned holds the length needed, so the caller can ask again
    // with it.
    return PathNamesAnswer{false, GetLastError(), returned, {}};
  }
  // The whole buffer is converted, with the NULs between the names and any unused rest; returned
  // tells how much of it counts.
  return PathNamesAnswer{true, 0, returned, Utf8(buffer)};
}

std::optional<WindowsVolumeApi::VolumeInformation> Win32VolumeApi::ReadVolumeInformation(
    const std::string& volume) {
  wchar_t label[MAX_PATH] = {};
  wchar_t filesystem[MAX_PATH] = {};
  DWORD serial = 0;
  DWORD max_component = 0;
  DWORD flags = 0;
  if (!GetVolumeInformationW(Wide(volume).c_str(), label, MAX_PATH, &serial, &max_component, &flags,
                             filesystem, MAX_PATH)) {
    return std::nullopt;
  }
  return VolumeInformation{Utf8(label), Utf8(filesystem)};
}

std::optional<WindowsVolumeApi::DiskSpace> Win32VolumeApi::ReadDiskSpace(const std::string& path) {
  ULARGE_INTEGER available{};
  ULARGE_INTEGER total{};
  ULARGE_INTEGER free{};
  if (!GetDiskFreeSpaceExW(Wide(path).c_str(), &available, &total, &free)) return std::nullopt;
  // The total and the available bytes are those of the calling user, so quotas count; the
  // volume-wide free figure is not passed on.
  return DiskSpace{static_cast<int64_t>(total.QuadPart), static_cast<int64_t>(available.QuadPart)};
}

MediaKind Win32VolumeApi::ProbeMediaKind(const std::string& root) {
  return WindowsMediaKindResolver::Probe(root);
}

}  // namespace tamsek
