#pragma once

#include <cstddef>
#include <cstdint>

namespace tamsek {

// "2026-12-19T11:21:02.1234567+01:00": local time with seven fraction digits and its offset from
// UTC. Pure arithmetic without allocation or locale, so the fatal-signal handler can use it.
inline constexpr size_t kRoundTripTimeLength = 33;

// Writes the local time of an instant: seconds since the Unix epoch (UTC), the 100-nanosecond
// ticks within that second (0 to 9999999) and the local offset from UTC in seconds. `out` gets
// kRoundTripTimeLength characters and no terminating zero.
void FormatRoundTripTime(int64_t unix_seconds, int32_t ticks, int32_t offset_seconds, char* out);

}  // namespace tamsek
