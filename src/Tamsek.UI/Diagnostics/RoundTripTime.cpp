/*
 * Formats an instant as fixed-width local time using integer arithmetic on the caller's buffer.
 * The offset is added to the UTC seconds first, the sum is split into whole days and a second of
 * the day, and the days become a calendar date. Each field is then written at the position where
 * the previous one ended.
 */
#include "Diagnostics/RoundTripTime.h"

namespace tamsek {
namespace {

struct CivilDate {
  int64_t year;
  int32_t month;
  int32_t day;
};

// Days since 1970-01-01 to the proleptic Gregorian date (H. Hinnant's civil_from_days).
CivilDate CivilFromDays(int64_t days) {
  // Moves day zero to 0000-03-01, so that a leap day falls at the end of a counted year. Day 0
  // becomes 719468: era 4, day of era 135080, year of era 369, day of year 306, which gives
  // 1970-01-01.
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t day_of_era = days - era * 146097;
  const int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const int64_t day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const int64_t shifted_month = (5 * day_of_year + 2) / 153;
  const auto day = static_cast<int32_t>(day_of_year - (153 * shifted_month + 2) / 5 + 1);
  // Months are counted from March as 0, so 10 and 11 are January and February and belong to the
  // next calendar year.
  const auto month =
      static_cast<int32_t>(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
  return {year_of_era + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// Writes `value` as exactly `width` decimal digits (the lowest ones) and returns the end.
char* WriteDigits(char* out, int64_t value, int width) {
  // Fills from the right, so 7 at width 2 gives "07". The value must not be negative, or the
  // remainders would give characters below '0'.
  for (int i = width - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return out + width;
}

// Rounds down where plain division rounds toward zero: -1 / 86400 becomes -1, so one second before
// the epoch is 23:59:59 of the previous day.
int64_t FloorDiv(int64_t value, int64_t divisor) {
  return value / divisor - ((value % divisor != 0 && value < 0) ? 1 : 0);
}

}  // namespace

void FormatRoundTripTime(int64_t unix_seconds, int32_t ticks, int32_t offset_seconds, char* out) {
  const int64_t local_seconds = unix_seconds + offset_seconds;
  const int64_t days = FloorDiv(local_seconds, 86400);
  const int64_t second_of_day = local_seconds - days * 86400;
  const CivilDate date = CivilFromDays(days);
  // The sign is written separately, so -12600 seconds becomes 210 minutes and prints as "-03:30".
  const int32_t offset_minutes = (offset_seconds < 0 ? -offset_seconds : offset_seconds) / 60;

  char* p = WriteDigits(out, date.year < 0 ? 0 : date.year, 4);
  *p++ = '-';
  p = WriteDigits(p, date.month, 2);
  *p++ = '-';
  p = WriteDigits(p, date.day, 2);
  *p++ = 'T';
  p = WriteDigits(p, second_of_day / 3600, 2);
  *p++ = ':';
  p = WriteDigits(p, second_of_day / 60 % 60, 2);
  *p++ = ':';
  p = WriteDigits(p, second_of_day % 60, 2);
  *p++ = '.';
  p = WriteDigits(p, ticks, 7);
  *p++ = offset_seconds < 0 ? '-' : '+';
  p = WriteDigits(p, offset_minutes / 60, 2);
  *p++ = ':';
  WriteDigits(p, offset_minutes % 60, 2);
}

}  // namespace tamsek
