/*
 * Joins the parsed mount table with size figures and, for the full list, the drive kind. Each
 * enumeration reads the table afresh through the sources and lets the parser pick the entries;
 * mounts are then described and sorted by path, while the auto-excluded paths stay in table order.
 * An unreadable table counts as an empty one.
 */
#include "platform/linux/LinuxMountEnumerator.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/linux/LinuxMountParser.h"

namespace tamsek {

namespace {

constexpr const char* kMountTablePath = "/proc/mounts";

void SortByPath(std::vector<MountInfo>& mounts) {
  // Stable, so mounts stacked on one path keep their table order.
  std::stable_sort(mounts.begin(), mounts.end(),
                   [](const MountInfo& a, const MountInfo& b) { return a.Path < b.Path; });
}

}  // namespace

LinuxMountEnumerator::LinuxMountEnumerator()
    : LinuxMountEnumerator(
          Sources{[] { return ReadSysFile(kMountTablePath); }, &TryStatVfs, &ReadSysFile}) {}

LinuxMountEnumerator::LinuxMountEnumerator(Sources sources) : sources_(std::move(sources)) {}

std::optional<std::string> LinuxMountEnumerator::ReadSysFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  // An empty file is not a failure: it sets the fail bit on text, not on file, and gives an empty
  // string.
  if (file.bad()) return std::nullopt;
  return std::move(text).str();
}

StatVfsFigures LinuxMountEnumerator::TryStatVfs(const std::string& path) {
  // A path with a NUL in it would reach the kernel cut short, naming another directory.
  if (path.find('\0') != std::string::npos) return {};
  struct statvfs figures {};
  if (statvfs(path.c_str(), &figures) != 0) return {};
  // f_blocks and f_bavail both count in units of f_frsize: 4096 with 1000 blocks gives 4096000
  // bytes.
  const auto fragment = static_cast<int64_t>(figures.f_frsize);
  return {fragment * static_cast<int64_t>(figures.f_blocks),
          fragment * static_cast<int64_t>(figures.f_bavail)};
}

std::string LinuxMountEnumerator::MountTable() const {
  return sources_.ReadMountTable().value_or(std::string());
}

MountInfo LinuxMountEnumerator::Describe(ParsedEntry entry, MediaKind media) const {
  // This call and the network test must come before the moves below, which take the strings out of
  // entry.
  StatVfsFigures figures = sources_.StatVfs(entry.MountPoint);
  bool network = MountInfo::IsNetworkFilesystemType(entry.FilesystemType);
  return MountInfo{std::move(entry.MountPoint),
                   std::move(entry.FilesystemType),
                   figures.TotalBytes,
                   network,
                   std::nullopt,
                   figures.FreeBytes,
                   media};
}

std::vector<MountInfo> LinuxMountEnumerator::EnumerateUnder(const std::string& root) const {
  std::vector<MountInfo> mounts;
  // Entries own their strings, so they do not depend on the temporary table text.
  for (ParsedEntry& entry : LinuxMountParser::Parse(MountTable(), root)) {
    mounts.push_back(Describe(std::move(entry), MediaKind::Unknown));
  }
  SortByPath(mounts);
  return mounts;
}

std::vector<std::string> LinuxMountEnumerator::EnumerateAutoExcludedUnder(
    const std::string& root) const {
  return LinuxMountParser::ParsePseudoPaths(MountTable(), root);
}

std::vector<MountInfo> LinuxMountEnumerator::EnumerateAll() const {
  std::vector<MountInfo> mounts;
  for (ParsedEntry& entry : LinuxMountParser::ParseAll(MountTable())) {
    // Must run before entry is moved away. EnumerateUnder leaves this lookup out and reports
    // Unknown.
    MediaKind media = LinuxMediaKindResolver::Resolve(entry.Device, sources_.ReadSysFile);
    mounts.push_back(Describe(std::move(entry), media));
  }
  SortByPath(mounts);
  return mounts;
}

}  // namespace tamsek
