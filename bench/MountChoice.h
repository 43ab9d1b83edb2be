#pragma once

// How a benchmark answers the question which mounts below the scanned folder to scan
// (`--mounts all|none`), so that the window and the headless scan walk the same tree.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/MountEnumeratorFactory.h"
#include "platform/MountInfo.h"

namespace tamsek::bench {

enum class MountChoice { All, None };

inline std::optional<MountChoice> ParseMountChoice(std::string_view text) {
  if (text == "all") return MountChoice::All;
  if (text == "none") return MountChoice::None;
  return std::nullopt;
}

// The mounts left out: none, or every one of them.
inline std::vector<std::string> UntickedMounts(MountChoice choice,
                                               const std::vector<MountInfo>& mounts) {
  std::vector<std::string> unticked;
  if (choice == MountChoice::None) {
    for (const MountInfo& mount : mounts) unticked.push_back(mount.Path);
  }
  return unticked;
}

// The paths a scan of `folder` leaves out, as the main window builds them: the automatic
// exclusions first, then the mounts left out by `choice`.
inline std::vector<std::string> ExcludedMountPaths(const std::string& folder, MountChoice choice) {
  const auto enumerator = MountEnumeratorFactory::Create();
  std::vector<std::string> excluded = enumerator->EnumerateAutoExcludedUnder(folder);
  for (std::string& path : UntickedMounts(choice, enumerator->EnumerateUnder(folder))) {
    excluded.push_back(std::move(path));
  }
  return excluded;
}

}  // namespace tamsek::bench
