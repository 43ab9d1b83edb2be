#include "Configuration/FakeScanArgs.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tamsek {
namespace {

const QString kUnparseablePrefix = QStringLiteral("--fake-capacity: unparseable size '");
const QString kUnparseableSuffix = QStringLiteral("' (expected e.g. 2TB, 500GB, or a byte count).");

QString Unparseable(const QString& text) { return kUnparseablePrefix + text + kUnparseableSuffix; }

struct ArgsCase {
  const char* name;
  std::vector<std::string> args;
  std::optional<FakeScanArgs> expected;
  QString error;
};
void PrintTo(const ArgsCase& c, std::ostream* os) { *os << c.name; }

class FakeScanArgsTest : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(FakeScanArgsTest, ParsesTheOptionsAnywhereOnTheCommandLine) {
  QString error = QStringLiteral("stale");
  const std::optional<FakeScanArgs> parsed = FakeScanArgs::TryParse(GetParam().args, &error);
  ASSERT_EQ(parsed.has_value(), GetParam().expected.has_value());
  if (parsed) {
    EXPECT_EQ(parsed->PlanPath, GetParam().expected->PlanPath);
    EXPECT_EQ(parsed->CapacityBytes, GetParam().expected->CapacityBytes);
  }
  EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, FakeScanArgsTest,
    ::testing::Values(
        ArgsCase{"NoOptions", {}, std::nullopt, {}},
        ArgsCase{"OnlyAFolder", {"/home"}, std::nullopt, {}},
        ArgsCase{
            "PlanOnly", {"--fake-scan", "plan.txt"}, FakeScanArgs{"plan.txt", std::nullopt}, {}},
        ArgsCase{"LaterPlanWins",
                 {"--fake-scan", "a.txt", "--fake-scan", "b.txt"},
                 FakeScanArgs{"b.txt", std::nullopt},
                 {}},
        ArgsCase{"FolderBeforeAndAfterSkipped",
                 {"/srv", "--fake-scan", "p.txt", "--fake-capacity", "2TB", "/home"},
                 FakeScanArgs{"p.txt", 2199023255552},
                 {}},
        ArgsCase{"CapacityBeforePlan",
                 {"--fake-capacity", "1KB", "--fake-scan", "p.txt"},
                 FakeScanArgs{"p.txt", 1024},
                 {}},
        ArgsCase{
            "EmptyPlanPathTakenAsGiven", {"--fake-scan", ""}, FakeScanArgs{"", std::nullopt}, {}},
        ArgsCase{"PlanPathKeepsBytesThatAreNotUtf8",
                 {"--fake-scan", "plans/bad\xffname.txt"},
                 FakeScanArgs{"plans/bad\xffname.txt", std::nullopt},
                 {}},
        ArgsCase{"OptionAfterFakeScanIsThePlanPath",
                 {"--fake-scan", "--fake-capacity", "2TB"},
                 FakeScanArgs{"--fake-capacity", std::nullopt},
                 {}},
        ArgsCase{"OptionNamesAreCaseSensitive", {"--Fake-Scan", "p.txt"}, std::nullopt, {}},
        ArgsCase{"FakeScanLast",
                 {"--fake-scan"},
                 std::nullopt,
                 QStringLiteral("--fake-scan requires a plan file path.")},
        ArgsCase{"FakeScanLastAfterAPlan",
                 {"--fake-scan", "p.txt", "--fake-scan"},
                 std::nullopt,
                 QStringLiteral("--fake-scan requires a plan file path.")},
        ArgsCase{"CapacityWithoutPlan",
                 {"--fake-capacity", "2TB"},
                 std::nullopt,
                 QStringLiteral("--fake-capacity only makes sense together with --fake-scan.")},
        ArgsCase{"BareCapacityWithoutPlan",
                 {"--fake-capacity"},
                 std::nullopt,
                 QStringLiteral("--fake-capacity only makes sense together with --fake-scan.")},
        ArgsCase{"CapacityMissing",
                 {"--fake-scan", "p.txt", "--fake-capacity"},
                 std::nullopt,
                 Unparseable(QStringLiteral("(missing)"))},
        ArgsCase{"LastCapacityWithoutValueKeepsTheEarlierText",
                 {"--fake-scan", "p.txt", "--fake-capacity", "3B", "--fake-capacity"},
                 FakeScanArgs{"p.txt", 3},
                 {}},
        ArgsCase{"CapacityNotASize",
                 {"--fake-scan", "p.txt", "--fake-capacity", " 2T "},
                 std::nullopt,
                 Unparseable(QStringLiteral(" 2T "))}),
    testing::CaseName());

struct SizeCase {
  const char* name;
  QString text;
  std::optional<int64_t> bytes;
};
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class FakeScanSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(FakeScanSizeTest, ParsesADecimalSizeWithAnOptionalUnit) {
  int64_t bytes = -1;
  EXPECT_EQ(FakeScanArgs::TryParseSize(GetParam().text, &bytes), GetParam().bytes.has_value());
  EXPECT_EQ(bytes, GetParam().bytes.value_or(0));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, FakeScanSizeTest,
    ::testing::Values(
        SizeCase{"Terabytes", QStringLiteral("2TB"), 2199023255552},
        SizeCase{"LowerCaseWithBlank", QStringLiteral("500 gb"), 536870912000},
        SizeCase{"Megabytes", QStringLiteral("1mB"), 1048576},
        SizeCase{"FractionOfKilobytes", QStringLiteral("1.5KB"), 1536},
        SizeCase{"Exponent", QStringLiteral("1e3"), 1000},
        SizeCase{"SignedExponent", QStringLiteral("+2.5E+1 B"), 25},
        SizeCase{"TruncatedToWholeBytes", QStringLiteral("1.5b"), 1},
        SizeCase{"SurroundingWhiteSpace", QStringLiteral("\t 7 kb \n"), 7168},
        SizeCase{"PointWithoutFraction", QStringLiteral("5."), 5},
        SizeCase{"FractionWithoutInteger", QStringLiteral(".5KB"), 512},
        SizeCase{"Saturates", QStringLiteral("9000000TB"), std::numeric_limits<int64_t>::max()},
        SizeCase{"SaturatesAtTwoToTheSixtyThree", QStringLiteral("8388608TB"),
                 std::numeric_limits<int64_t>::max()},
        SizeCase{"TruncatesToZero", QStringLiteral("0.4B"), std::nullopt},
        SizeCase{"Negative", QStringLiteral("-5GB"), std::nullopt},
        SizeCase{"Zero", QStringLiteral("0"), std::nullopt},
        SizeCase{"UnitOnly", QStringLiteral("KB"), std::nullopt},
        SizeCase{"UnknownUnit", QStringLiteral("2T"), std::nullopt},
        SizeCase{"GroupSeparator", QStringLiteral("1,000"), std::nullopt},
        SizeCase{"NotANumber", QStringLiteral("NaN"), std::nullopt},
        SizeCase{"Infinity", QStringLiteral("Infinity"), std::nullopt},
        SizeCase{"BeyondDouble", QStringLiteral("1e400"), std::nullopt},
        SizeCase{"Hexadecimal", QStringLiteral("0x10"), std::nullopt},
        SizeCase{"TwoUnits", QStringLiteral("1KBB"), std::nullopt},
        SizeCase{"BareExponent", QStringLiteral("1e"), std::nullopt},
        SizeCase{"Empty", QString(), std::nullopt},
        SizeCase{"NonAsciiDigits", QString::fromUtf16(u"\u0661\u0662"), std::nullopt}),
    testing::CaseName());

}  // namespace
}  // namespace tamsek
