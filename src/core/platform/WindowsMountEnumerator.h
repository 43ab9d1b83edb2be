#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/IMountEnumerator.h"
#include "platform/WindowsVolumeApi.h"

namespace tamsek {

// The mounted volumes of Windows: drive letters from the drive list, and volumes mounted in
// folders from the volume search. Paths compare without regard to case.
class WindowsMountEnumerator final : public IMountEnumerator {
 public:
  explicit WindowsMountEnumerator(std::shared_ptr<WindowsVolumeApi> api);

  // Absorbs every failure of a single volume.
  std::vector<MountInfo> EnumerateUnder(const std::string& root) const override;
  // Always empty: Windows has no pseudo file systems to skip.
  std::vector<std::string> EnumerateAutoExcludedUnder(const std::string& root) const override;
  // Throws when the drive list cannot be read or a ready drive gives no format or size.
  std::vector<MountInfo> EnumerateAll() const override;

  // C:, C:/ and C:\ become C:\; C:\Mnt\Data\ becomes C:\Mnt\Data.
  static std::string NormalizeWindows(std::string_view path);
  // Whether `candidate` lies below `root` (not at it), ignoring case.
  static bool IsStrictDescendant(std::string_view candidate, std::string_view root);
  // The trimmed label, or the name of the drive type when it is blank: "Removable Disk",
  // "Local Disk", "CD Drive"; none for the other types.
  static std::optional<std::string> LabelFor(const std::optional<std::string>& label,
                                             WindowsDriveType type);
  // The paths of a buffer of NUL-terminated paths that ends with an empty one (or at its end).
  static std::vector<std::string> SplitPathList(std::string_view buffer);

 private:
  void EnumerateVolumeMountPoints(std::vector<MountInfo>& list, const std::string& root) const;
  void AddMountPathsForVolume(std::vector<MountInfo>& list, const std::string& volume,
                              const std::string& root) const;
  // The volume's mount paths, read again with the length the system asks for when the first
  // buffer is too small; none when they cannot be read.
  std::optional<std::string> ReadVolumePathNames(const std::string& volume) const;

  std::shared_ptr<WindowsVolumeApi> api_;
};

}  // namespace tamsek
