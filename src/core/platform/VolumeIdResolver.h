#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tamsek {

// The identity of the volume that holds a path: equal for all paths of one mounted volume,
// different across volumes (on Linux each mount is one, a bind mount too). Absent when it cannot
// be read; never fails.
class VolumeIdResolver {
 public:
  static std::optional<int64_t> Resolve(const std::string& path);
};

}  // namespace tamsek
