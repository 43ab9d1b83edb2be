#pragma once

#include <cstdint>

#include "model/DirectoryNode.h"

namespace tamsek {

// The by-handle file information record of the Windows API (GetFileInformationByHandle), in its
// published layout: thirteen 32-bit fields, times as low half then high half.
struct ByHandleFileInformation {
  uint32_t FileAttributes = 0;
  uint32_t CreationTimeLow = 0;
  uint32_t CreationTimeHigh = 0;
  uint32_t LastAccessTimeLow = 0;
  uint32_t LastAccessTimeHigh = 0;
  uint32_t LastWriteTimeLow = 0;
  uint32_t LastWriteTimeHigh = 0;
  uint32_t VolumeSerialNumber = 0;
  uint32_t FileSizeHigh = 0;
  uint32_t FileSizeLow = 0;
  uint32_t NumberOfLinks = 0;
  uint32_t FileIndexHigh = 0;
  uint32_t FileIndexLow = 0;

  // The serial number widened without sign extension: a serial with its top bit set stays
  // positive, so one volume never shows under two identities.
  int64_t VolumeId() const { return static_cast<int64_t>(uint64_t{VolumeSerialNumber}); }
  // The volume and the file index together name one file or directory on the machine.
  DirectoryNode::Identity Identity() const {
    return {VolumeId(), (uint64_t{FileIndexHigh} << 32) | FileIndexLow};
  }
};
static_assert(sizeof(ByHandleFileInformation) == 52, "the Windows API record is 52 bytes");

}  // namespace tamsek
