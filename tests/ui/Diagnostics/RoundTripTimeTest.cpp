#include "Diagnostics/RoundTripTime.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tamsek {
namespace {

struct TimeCase {
  const char* name;
  int64_t unix_seconds;
  int32_t ticks;
  int32_t offset_seconds;
  const char* expected;
};
void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.name; }

class RoundTripTimeTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(RoundTripTimeTest, WritesLocalTimeWithSevenFractionDigitsAndOffset) {
  const TimeCase& c = GetParam();
  std::string text(kRoundTripTimeLength, '?');
  FormatRoundTripTime(c.unix_seconds, c.ticks, c.offset_seconds, text.data());
  EXPECT_EQ(text, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Instants, RoundTripTimeTest,
                         ::testing::Values(TimeCase{"WinterOffset", 1797675662, 1234567, 3600,
                                                    "2026-12-19T11:21:02.1234567+01:00"},
                                           TimeCase{"LastTickOfLeapDay", 1709251199, 9999999, 0,
                                                    "2024-02-29T23:59:59.9999999+00:00"},
                                           TimeCase{"OffsetCrossesIntoMarch", 1709251199, 0, 3600,
                                                    "2024-03-01T00:59:59.0000000+01:00"},
                                           TimeCase{"NegativeOffsetBeforeEpoch", 0, 0, -18000,
                                                    "1969-12-31T19:00:00.0000000-05:00"},
                                           TimeCase{"HalfHourOffsetIntoLeapDay", 951876000, 42,
                                                    -9000, "2000-02-29T23:30:00.0000042-02:30"},
                                           TimeCase{"BeforeEpochWithPositiveOffset", -3600, 0,
                                                    19800, "1970-01-01T04:30:00.0000000+05:30"}),
                         testing::CaseName());

}  // namespace
}  // namespace tamsek
