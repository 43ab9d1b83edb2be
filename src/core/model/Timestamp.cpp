/*
 * Converts Unix and Windows times by scaling them to 100-ns ticks, adding the epoch's offset and
 * clamping the sum to 0 through kMaxTicks.
 */
#include "model/Timestamp.h"

namespace tamsek {
namespace {

Timestamp Clamped(int64_t base, int64_t ticks, bool overflowed) {
  int64_t sum = 0;
  if (overflowed || __builtin_add_overflow(base, ticks, &sum)) {
    return {ticks < 0 ? 0 : Timestamp::kMaxTicks};
  }
  if (sum < 0) return {0};
  if (sum > Timestamp::kMaxTicks) return {Timestamp::kMaxTicks};
  return {sum};
}

}  // namespace

Timestamp Timestamp::FromUnix(int64_t seconds, int64_t nanoseconds) {
  int64_t ticks = 0;
  bool overflowed = __builtin_mul_overflow(seconds, kTicksPerSecond, &ticks) ||
                    __builtin_add_overflow(ticks, nanoseconds / 100, &ticks);
  // After an overflow Clamped looks only at the sign of ticks, so -1 leads to 0 and kMaxTicks to
  // the upper limit.
  if (overflowed) ticks = seconds < 0 ? -1 : kMaxTicks;
  return Clamped(kUnixEpochTicks, ticks, overflowed);
}

Timestamp Timestamp::FromFileTime(uint64_t file_time) {
  // Checked before the cast, which would turn values above the int64_t range negative.
  if (file_time > static_cast<uint64_t>(kMaxTicks)) return {kMaxTicks};
  return Clamped(kFileTimeEpochTicks, static_cast<int64_t>(file_time), false);
}

}  // namespace tamsek
