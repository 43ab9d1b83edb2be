/*
 * Declares the implementation of WindowsVolumeApi that asks the running system. It adds no state
 * of its own, so each answer reflects the moment of the call.
 */
#pragma once

#include "platform/WindowsVolumeApi.h"

namespace tamsek {

// The volume and drive queries of kernel32, one call each.
class Win32VolumeApi final : public WindowsVolumeApi {
 public:
  std::vector<std::string> ListLogicalDriveRoots() override;
  bool RootExists(const std::string& root) override;
  WindowsDriveType DriveTypeOf(const std::string& root) override;
  void ForEachVolume(const std::function<void(const std::string& volume)>& visit) override;
  // The length counts wide characters, not bytes, and sizes the buffer for this one call.
  PathNamesAnswer QueryVolumePathNames(const std::string& volume, uint32_t length) override;
  std::optional<VolumeInformation> ReadVolumeInformation(const std::string& volume) override;
  std::optional<DiskSpace> ReadDiskSpace(const std::string& path) override;
  MediaKind ProbeMediaKind(const std::string& root) override;
};

}  // namespace tamsek
