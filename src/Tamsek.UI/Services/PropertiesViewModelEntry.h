#pragma once

#include <QDateTime>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/EntryAttributes.h"

namespace tamsek {

// What the file system tells about one entry.
struct PropertiesEntryFacts {
  // The last write time in the local time zone, with the local offset of that moment.
  QDateTime LastModified;
  // FileAttribute bits.
  uint32_t Attributes = 0;
};

// Reads the entry at `path` (the core's bytes) as a directory or as a file, as
// ReadEntryAttributes does, with its time in the local time zone.
std::optional<PropertiesEntryFacts> ReadPropertiesEntry(const std::string& path, bool as_directory);

}  // namespace tamsek
