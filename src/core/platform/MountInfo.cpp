/*
 * Holds the file system type tables and the text forms of a mounted volume. Both type checks run
 * through one linear search that ignores ASCII case, and the test printer reuses the record's
 * ToString.
 */
#include "platform/MountInfo.h"

#include <algorithm>
#include <ostream>

#include "util/AsciiCase.h"

namespace tamsek {

const std::array<std::string_view, 18> MountInfo::NetworkFilesystemTypes = {
    "nfs",  "nfs4",  "cifs",       "smbfs",  "smb",        "smb2",
    "smb3", "sshfs", "fuse.sshfs", "webdav", "fuse.davfs", "9p",
    "afs",  "ceph",  "glusterfs",  "afpfs",  "ftp",        "fuse.curlftpfs"};

const std::array<std::string_view, 23> MountInfo::PseudoFilesystemTypes = {
    "tmpfs",      "devtmpfs",    "proc",     "sysfs",      "cgroup", "cgroup2",
    "mqueue",     "debugfs",     "tracefs",  "securityfs", "pstore", "fusectl",
    "rpc_pipefs", "binfmt_misc", "configfs", "hugetlbfs",  "autofs", "nsfs",
    "bpf",        "pipefs",      "sockfs",   "selinuxfs",  "ramfs"};

namespace {

// N is deduced, so the tables of 18 and 23 names share this search.
template <size_t N>
bool ContainsIgnoringCase(const std::array<std::string_view, N>& names, std::string_view type) {
  // Whole names are compared, not prefixes: "NFS4" matches "nfs4", but "fuse.sshfs" matches only
  // because it has its own entry beside "sshfs".
  return std::any_of(names.begin(), names.end(),
                     [type](std::string_view name) { return AsciiEqualsIgnoreCase(name, type); });
}

}  // namespace

std::string_view ToString(MediaKind kind) {
  switch (kind) {
    case MediaKind::Hdd:
      return "Hdd";
    case MediaKind::Ssd:
      return "Ssd";
    case MediaKind::Nvme:
      return "Nvme";
    // Leaves the switch for the shared return below, which also answers values outside the
    // enumerators.
    case MediaKind::Unknown:
      break;
  }
  return "Unknown";
}

bool MountInfo::IsNetworkFilesystemType(std::string_view type) {
  return ContainsIgnoringCase(NetworkFilesystemTypes, type);
}

bool MountInfo::IsPseudoFilesystemType(std::string_view type) {
  return ContainsIgnoringCase(PseudoFilesystemTypes, type);
}

std::string MountInfo::ToString() const {
  // An absent Label or FreeBytes prints as nothing after its equals sign, so an absent label and
  // an empty one look the same, while zero free bytes print as 0.
  std::string text = "MountInfo { Path = " + Path + ", FilesystemType = " + FilesystemType +
                     ", SizeBytes = " + std::to_string(SizeBytes) +
                     ", IsNetworkMount = " + (IsNetworkMount ? "true" : "false") +
                     ", Label = " + Label.value_or("") +
                     ", FreeBytes = " + (FreeBytes ? std::to_string(*FreeBytes) : std::string()) +
                     ", Media = ";
  // The namespace must be spelled out, because inside the class the member ToString hides the
  // function for MediaKind.
  text += tamsek::ToString(Media);
  text += " }";
  return text;
}

void PrintTo(const MountInfo& info, std::ostream* out) { *out << info.ToString(); }

}  // namespace tamsek
