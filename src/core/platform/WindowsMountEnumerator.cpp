#include "platform/WindowsMountEnumerator.h"

#include <algorithm>
#include <stdexcept>

#include "util/DriveLetter.h"
#include "util/OrdinalIgnoreCase.h"
#include "util/TextTrim.h"

namespace tamsek {

namespace {

// Length of the first request only; ReadVolumePathNames asks again when the paths need more.
constexpr uint32_t kPathNamesBufferLength = 512;

void SortByPathIgnoringCase(std::vector<MountInfo>& mounts) {
  std::stable_sort(mounts.begin(), mounts.end(), [](const MountInfo& a, const MountInfo& b) {
    return CompareOrdinalIgnoreCase(a.Path, b.Path) < 0;
  });
}

}  // namespace

WindowsMountEnumerator::WindowsMountEnumerator(std::shared_ptr<WindowsVolumeApi> api)
    : api_(std::move(api)) {}

std::string WindowsMountEnumerator::NormalizeWindows(std::string_view path) {
  if (path.empty()) return {};
  // A path made only of separators has nothing left to keep and becomes an empty string.
  size_t end = path.find_last_not_of("\\/");
  std::string normalized(end == std::string_view::npos ? std::string_view()
                                                       : path.substr(0, end + 1));
  // Trimming has turned "C:\" into "C:", which Windows takes as the current directory on that
  // drive, so the root gets its separator back.
  if (normalized.size() == 2 && StartsWithDriveLetter(normalized)) normalized.push_back('\\');
  return normalized;
}

bool WindowsMountEnumerator::IsStrictDescendant(std::string_view candidate, std::string_view root) {
  if (EqualsOrdinalIgnoreCase(candidate, root)) return false;
  std::string prefix = FoldOrdinalIgnoreCase(root);
  if (!prefix.ends_with('\\')) prefix.push_back('\\');
  // The prefix ends in a separator, so a match of the folded bytes ends on a whole letter.
  return FoldOrdinalIgnoreCase(candidate).starts_with(prefix);
}

std::optional<std::string> WindowsMountEnumerator::LabelFor(const std::optional<std::string>& label,
                                                            WindowsDriveType type) {
  // An absent label and a blank one are treated alike: both leave an empty view and fall through
  // to the type's name.
  std::string_view trimmed = label ? TrimAsciiWhitespace(*label) : std::string_view();
  if (!trimmed.empty()) return std::string(trimmed);
  switch (type) {
    case WindowsDriveType::Removable:
      return "Removable Disk";
    case WindowsDriveType::Fixed:
      return "Local Disk";
    case WindowsDriveType::CdRom:
      return "CD Drive";
    default:
      return std::nullopt;
  }
}

std::vector<std::string> WindowsMountEnumerator::SplitPathList(std::string_view buffer) {
  std::vector<std::string> paths;
  for (size_t start = 0; start < buffer.size();) {
    size_t end = buffer.find('\0', start);
    if (end == std::string_view::npos) end = buffer.size();
    // An empty entry ends the list, so anything after it in the buffer is ignored. For "C:\", NUL,
    // "D:\Mnt\", NUL, NUL the loop yields two paths and stops at the last NUL.
    if (end == start) break;
    paths.emplace_back(buffer.substr(start, end - start));
    start = end + 1;
  }
  return paths;
}

std::vector<MountInfo> WindowsMountEnumerator::EnumerateAll() const {
  std::vector<MountInfo> mounts;
  for (const std::string& root : api_->ListLogicalDriveRoots()) {
    if (!api_->RootExists(root)) continue;
    WindowsDriveType type = api_->DriveTypeOf(root);
    // A drive whose format or size cannot be read (a stick pulled just now) is left out, so the
    // others are still listed.
    std::optional<WindowsVolumeApi::VolumeInformation> info = api_->ReadVolumeInformation(root);
    if (!info) continue;
    std::optional<WindowsVolumeApi::DiskSpace> space = api_->ReadDiskSpace(root);
    if (!space) continue;

    std::string path = NormalizeWindows(root);
    bool probe = type == WindowsDriveType::Removable || type == WindowsDriveType::Fixed;
    MediaKind media = probe ? api_->ProbeMediaKind(path) : MediaKind::Unknown;
    mounts.push_back(MountInfo{path,
                               info->FilesystemName.empty() ? "unknown" : info->FilesystemName,
                               space->TotalBytes, type == WindowsDriveType::Network,
                               LabelFor(info->Label, type), space->AvailableBytes, media});
  }
  SortByPathIgnoringCase(mounts);
  return mounts;
}

std::vector<MountInfo> WindowsMountEnumerator::EnumerateUnder(const std::string& root) const {
  std::vector<MountInfo> found;
  EnumerateVolumeMountPoints(found, NormalizeWindows(root));
  // A volume seen twice (once per search answer) is listed once, under its first record.
  std::vector<MountInfo> mounts;
  for (MountInfo& mount : found) {
    bool seen = std::any_of(mounts.begin(), mounts.end(), [&](const MountInfo& kept) {
      return EqualsOrdinalIgnoreCase(kept.Path, mount.Path);
    });
    if (!seen) mounts.push_back(std::move(mount));
  }
  SortByPathIgnoringCase(mounts);
  return mounts;
}

std::vector<std::string> WindowsMountEnumerator::EnumerateAutoExcludedUnder(
    const std::string&) const {
  return {};
}

void WindowsMountEnumerator::EnumerateVolumeMountPoints(std::vector<MountInfo>& list,
                                                        const std::string& root) const {
  api_->ForEachVolume([&](const std::string& volume) {
    // The catch sits inside the callback, so an exception from one volume doesn't pass through
    // ForEachVolume and end the search.
    try {
      AddMountPathsForVolume(list, volume, root);
    } catch (const std::exception&) {
      // One unreadable volume leaves the others listed.
    }
  });
}

std::optional<std::string> WindowsMountEnumerator::ReadVolumePathNames(
    const std::string& volume) const {
  WindowsVolumeApi::PathNamesAnswer answer =
      api_->QueryVolumePathNames(volume, kPathNamesBufferLength);
  if (!answer.Ok && answer.Error == WindowsVolumeApi::kErrorMoreData) {
    // Asks once more with the reported length plus one. If this answer fails too, whatever the
    // error, the volume counts as unreadable.
    answer = api_->QueryVolumePathNames(volume, answer.ReportedLength + 1);
  }
  if (!answer.Ok) return std::nullopt;
  return std::move(answer.Buffer);
}

void WindowsMountEnumerator::AddMountPathsForVolume(std::vector<MountInfo>& list,
                                                    const std::string& volume,
                                                    const std::string& root) const {
  std::optional<std::string> buffer = ReadVolumePathNames(volume);
  if (!buffer) return;
  std::vector<std::string> kept;
  for (const std::string& path : SplitPathList(*buffer)) {
    std::string normalized = NormalizeWindows(path);
    if (IsStrictDescendant(normalized, root)) kept.push_back(std::move(normalized));
  }
  // Volumes with no path below the root stop here, before their details are read.
  if (kept.empty()) return;

  std::optional<WindowsVolumeApi::VolumeInformation> info = api_->ReadVolumeInformation(volume);
  std::optional<WindowsVolumeApi::DiskSpace> space = api_->ReadDiskSpace(volume);
  // The drive type isn't queried for a volume mounted in a folder, so a blank or unreadable label
  // becomes "Local Disk".
  std::optional<std::string> label =
      LabelFor(info ? std::optional(info->Label) : std::nullopt, WindowsDriveType::Fixed);
  // A volume mounted in several folders gives one record per folder, all with the same details.
  // Failed reads leave "unknown", a size of 0 or no available space, where EnumerateAll would
  // throw.
  for (std::string& path : kept) {
    list.push_back(MountInfo{std::move(path), info ? info->FilesystemName : "unknown",
                             space ? space->TotalBytes : 0, false, label,
                             space ? std::optional(space->AvailableBytes) : std::nullopt,
                             MediaKind::Unknown});
  }
}

}  // namespace tamsek
