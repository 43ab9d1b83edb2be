#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <unordered_set>

namespace tamsek {

// The (volume, file) pairs already counted across one scan, safe for concurrent use. Striped:
// only files with several links reach it, so contention is rare.
class HardlinkTracker {
 public:
  // True when the pair was new.
  bool TryRegister(int64_t volume_id, int64_t file_id);

 private:
  struct PairHash {
    size_t operator()(const std::pair<int64_t, int64_t>& p) const {
      uint64_t h = static_cast<uint64_t>(p.first) * 0x9E3779B97F4A7C15ULL;
      return static_cast<size_t>(h ^ (static_cast<uint64_t>(p.second) + (h << 6) + (h >> 2)));
    }
  };
  struct Stripe {
    std::mutex mutex;
    std::unordered_set<std::pair<int64_t, int64_t>, PairHash> pairs;
  };
  static constexpr size_t kStripes = 64;
  std::array<Stripe, kStripes> stripes_;
};

}  // namespace tamsek
