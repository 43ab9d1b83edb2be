/*
 * Checks the decisions behind telling what kind of medium a Windows drive is, without touching a
 * device. DriveOf decides whether a path names a bare drive, PhysicalDrivePath builds the device
 * path from a disk number, and Classify turns the two answers, either of which may be absent, into
 * a MediaKind.
 */
#include "platform/WindowsMediaKindResolver.h"

#include <gtest/gtest.h>

#include <optional>
#include <tuple>

namespace tamsek {
namespace {

struct ClassifyCase {
  std::optional<uint8_t> bus;
  std::optional<bool> seek_penalty;
  MediaKind expected;
};
// An absent answer prints as "unknown", which keeps it apart from a seek penalty of "no".
void PrintTo(const ClassifyCase& c, std::ostream* os) {
  *os << "bus " << (c.bus ? std::to_string(*c.bus) : "unknown") << ", seek penalty "
      << (c.seek_penalty ? (*c.seek_penalty ? "yes" : "no") : "unknown");
}

class ClassifyTest : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(ClassifyTest, DecidesByBusThenSeekPenalty) {
  auto [bus, penalty, expected] = GetParam();
  EXPECT_EQ(WindowsMediaKindResolver::Classify(bus, penalty), expected);
}

constexpr uint8_t kSata = 11;
constexpr uint8_t kUsb = 7;

// Bus 17 settles the matter alone, even against a reported seek penalty. For other buses, known or
// not, the penalty decides: yes gives Hdd, no gives Ssd. With no penalty answer the result is
// Unknown, so a SATA bus by itself proves nothing.
INSTANTIATE_TEST_SUITE_P(Answers, ClassifyTest,
                         ::testing::Values(ClassifyCase{17, std::nullopt, MediaKind::Nvme},
                                           ClassifyCase{17, true, MediaKind::Nvme},
                                           ClassifyCase{kSata, true, MediaKind::Hdd},
                                           ClassifyCase{kSata, false, MediaKind::Ssd},
                                           ClassifyCase{kUsb, false, MediaKind::Ssd},
                                           ClassifyCase{std::nullopt, true, MediaKind::Hdd},
                                           ClassifyCase{std::nullopt, false, MediaKind::Ssd},
                                           ClassifyCase{kSata, std::nullopt, MediaKind::Unknown},
                                           ClassifyCase{std::nullopt, std::nullopt,
                                                        MediaKind::Unknown}));

// One trailing separator of either kind is tolerated and removed. A folder on a drive, a share or
// a lone separator yields no drive, so there is nothing to probe.
TEST(WindowsMediaKindResolverTest, OnlyBareDrivesAreProbed) {
  EXPECT_EQ(WindowsMediaKindResolver::DriveOf("C:\\"), "C:");
  EXPECT_EQ(WindowsMediaKindResolver::DriveOf("C:"), "C:");
  EXPECT_EQ(WindowsMediaKindResolver::DriveOf("C:/"), "C:");
  EXPECT_EQ(WindowsMediaKindResolver::DriveOf("C:\\Data"), std::nullopt);
  EXPECT_EQ(WindowsMediaKindResolver::DriveOf("\\\\server\\share"), std::nullopt);
  EXPECT_EQ(WindowsMediaKindResolver::DriveOf(""), std::nullopt);
  EXPECT_EQ(WindowsMediaKindResolver::DriveOf("\\"), std::nullopt);
}

// The disk number is appended in decimal to the Windows device prefix, starting at 0.
TEST(WindowsMediaKindResolverTest, DiskNumberSelectsThePhysicalDrive) {
  EXPECT_EQ(WindowsMediaKindResolver::PhysicalDrivePath(0), "\\\\.\\PhysicalDrive0");
  EXPECT_EQ(WindowsMediaKindResolver::PhysicalDrivePath(3), "\\\\.\\PhysicalDrive3");
}

}  // namespace
}  // namespace tamsek
