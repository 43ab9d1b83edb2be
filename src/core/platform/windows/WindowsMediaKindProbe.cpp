/*
 * Finds out what kind of medium a drive root lies on. The root leads to a volume device, the
 * volume to the number of its disk, and the disk to its bus type and seek penalty, from which
 * Classify decides. A step that yields no drive, device or disk number ends the probe with
 * Unknown.
 */
#include <windows.h>
#include <winioctl.h>

#include "platform/WindowsMediaKindResolver.h"
#include "platform/windows/Win32File.h"
#include "util/Utf16Text.h"

namespace tamsek {

namespace {

// Opens a device for queries only: no read or write access is asked for.
UniqueHandle OpenDevice(const std::string& path) {
  // Access 0 is enough for the queries made here, while opening a physical drive for reading needs
  // administrator rights.
  return AdoptHandle<UniqueHandle>(CreateFileW(Utf8ToUtf16<wchar_t>(path).c_str(), 0,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                               OPEN_EXISTING, 0, nullptr));
}

// The one disk a volume lies on; none for a volume on several disks or a failed query.
std::optional<DWORD> DiskNumberOf(HANDLE volume) {
  // The structure has room for a single extent, so the query fails for a volume with more, and
  // that also ends as none.
  VOLUME_DISK_EXTENTS extents{};
  DWORD returned = 0;
  if (!DeviceIoControl(volume, IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS, nullptr, 0, &extents,
                       sizeof extents, &returned, nullptr) ||
      extents.NumberOfDiskExtents != 1) {
    return std::nullopt;
  }
  return extents.Extents[0].DiskNumber;
}

// Descriptor must be the structure that belongs to the property asked for; the compiler cannot
// check that pairing.
template <class Descriptor>
std::optional<Descriptor> QueryProperty(HANDLE disk, STORAGE_PROPERTY_ID property) {
  STORAGE_PROPERTY_QUERY query{};
  query.PropertyId = property;
  query.QueryType = PropertyStandardQuery;
  Descriptor descriptor{};
  DWORD returned = 0;
  if (!DeviceIoControl(disk, IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query, &descriptor,
                       sizeof descriptor, &returned, nullptr)) {
    return std::nullopt;
  }
  return descriptor;
}

std::optional<uint8_t> QueryBusType(HANDLE disk) {
  auto adapter = QueryProperty<STORAGE_ADAPTER_DESCRIPTOR>(disk, StorageAdapterProperty);
  if (!adapter) return std::nullopt;
  return static_cast<uint8_t>(adapter->BusType);
}

// None means that the disk did not answer, which is kept apart from false, a disk that reports no
// seek penalty.
std::optional<bool> QuerySeekPenalty(HANDLE disk) {
  auto penalty =
      QueryProperty<DEVICE_SEEK_PENALTY_DESCRIPTOR>(disk, StorageDeviceSeekPenaltyProperty);
  if (!penalty) return std::nullopt;
  return penalty->IncursSeekPenalty != 0;
}

}  // namespace

MediaKind WindowsMediaKindResolver::Probe(const std::string& root) {
  try {
    std::optional<std::string> drive = DriveOf(root);
    if (!drive) return MediaKind::Unknown;
    // Declared outside the block because the number is needed after the volume handle is closed.
    std::optional<DWORD> disk;
    {
      // Closed before the disk is opened: one device handle at a time.
      UniqueHandle volume = OpenDevice("\\\\.\\" + *drive);
      if (!volume) return MediaKind::Unknown;
      disk = DiskNumberOf(volume.get());
    }
    if (!disk) return MediaKind::Unknown;
    UniqueHandle device = OpenDevice(PhysicalDrivePath(*disk));
    if (!device) return MediaKind::Unknown;
    std::optional<uint8_t> bus_type = QueryBusType(device.get());
    // A missing bus type or seek penalty does not stop the probe; Classify receives it as none.
    return Classify(bus_type, QuerySeekPenalty(device.get()));
  } catch (...) {
    // Catches everything, a failed allocation included, so a probe never throws at its caller.
    return MediaKind::Unknown;
  }
}

}  // namespace tamsek
