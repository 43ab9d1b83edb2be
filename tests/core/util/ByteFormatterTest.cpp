/*
 * Checks how ByteFormatter turns byte counts into text with one decimal and a unit. The decimal
 * separator is state shared by the whole process, so the fixture pins it to a point before each
 * test and puts the old one back afterwards.
 */
#include "util/ByteFormatter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

namespace tamsek {
namespace {

struct FormatCase {
  int64_t bytes;
  const char* text;
};
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.bytes; }

// Without the restore, a test that sets a comma would change the output seen by tests that run
// later.
class ByteFormatterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = ByteFormatter::DecimalSeparator();
    ByteFormatter::SetDecimalSeparator(U'.');
  }
  void TearDown() override { ByteFormatter::SetDecimalSeparator(saved_); }

 private:
  char32_t saved_ = U'.';
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base.
class ByteFormatterSizeTest : public ByteFormatterTest,
                              public ::testing::WithParamInterface<FormatCase> {};

TEST_P(ByteFormatterSizeTest, FormatsWithOneDecimalInTheLargestFittingUnit) {
  EXPECT_EQ(ByteFormatter::Format(GetParam().bytes), GetParam().text);
}

// The shift is done in 64 bits, as 1 << 40 doesn't fit an int.
constexpr int64_t kTebi = int64_t{1} << 40;

// TB is the last unit, so 2^50 gives 1024.0 TB. Negative counts stay in bytes whatever their size.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ByteFormatterSizeTest,
    ::testing::Values(
        FormatCase{0, "0.0 B"}, FormatCase{1023, "1023.0 B"}, FormatCase{1024, "1.0 KB"},
        FormatCase{1536, "1.5 KB"}, FormatCase{1'048'576, "1.0 MB"},
        // The unit is chosen before rounding.
        FormatCase{1'048'575, "1024.0 KB"}, FormatCase{1'073'741'824, "1.0 GB"},
        FormatCase{kTebi, "1.0 TB"}, FormatCase{int64_t{1} << 50, "1024.0 TB"},
        FormatCase{std::numeric_limits<int64_t>::max(), "8388608.0 TB"},
        // One decimal, rounded: 1126 / 1024 = 1.0996 goes up, 1075 / 1024 = 1.0498 down.
        FormatCase{1126, "1.1 KB"}, FormatCase{1075, "1.0 KB"},
        // Exact halves round away from zero: 1.25 KB, 1.75 KB, 1.25 MB; 1.999 KB carries.
        FormatCase{1280, "1.3 KB"}, FormatCase{1792, "1.8 KB"}, FormatCase{1'310'720, "1.3 MB"},
        FormatCase{2047, "2.0 KB"}, FormatCase{1'048'473, "1023.9 KB"}, FormatCase{-5, "-5.0 B"},
        FormatCase{-2048, "-2048.0 B"},
        FormatCase{std::numeric_limits<int64_t>::min(), "-9223372036854775808.0 B"}));

TEST_F(ByteFormatterTest, UsesTheConfiguredDecimalSeparator) {
  ByteFormatter::SetDecimalSeparator(U',');
  EXPECT_EQ(ByteFormatter::DecimalSeparator(), U',');
  EXPECT_EQ(ByteFormatter::Format(1536), "1,5 KB");
  EXPECT_EQ(ByteFormatter::Format(1'234'567'890), "1,1 GB");
}

TEST_F(ByteFormatterTest, WritesANonAsciiSeparatorAsUtf8) {
  ByteFormatter::SetDecimalSeparator(U'\u066B');  // Arabic decimal separator
  EXPECT_EQ(ByteFormatter::Format(1536),
            "1\xD9\xAB"
            "5 KB");
}

}  // namespace
}  // namespace tamsek
