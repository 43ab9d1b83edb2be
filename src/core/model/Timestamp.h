#pragma once

#include <compare>
#include <cstdint>

namespace tamsek {

// A point in time in UTC (offset zero), as 100-ns ticks since 0001-01-01T00:00:00Z: the same
// resolution and range as a Windows file time, so both systems' times convert without loss.
struct Timestamp {
  static constexpr int64_t kTicksPerSecond = 10'000'000;
  static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;      // 1970-01-01
  static constexpr int64_t kFileTimeEpochTicks = 504'911'232'000'000'000;  // 1601-01-01
  static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;          // 9999-12-31 end

  int64_t ticks = 0;

  // Out-of-range times are clamped to the nearest representable one, never a failure.
  static Timestamp FromUnix(int64_t seconds, int64_t nanoseconds);
  // A Windows file time: 100-ns intervals since 1601-01-01 UTC.
  static Timestamp FromFileTime(uint64_t file_time);

  friend auto operator<=>(const Timestamp&, const Timestamp&) = default;
};

}  // namespace tamsek
