#include <gtest/gtest.h>
#include <QString>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "ViewModels/ScanIssuesBannerViewModel.h"
#include "ViewModels/ScanProgressViewModel.h"
#include "ViewModels/ScanRun.h"
#include "support/CaseName.h"
#include "support/FakeFileSystem.h"

namespace tamsek {
namespace {

// Which session a failed scan had started by the time it failed.
enum class Started { None, TheCurrentOne, AnOlderOne };

struct FailureCase {
  const char* name;
  Started started;
  bool back_to_idle;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class IdleAfterFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(IdleAfterFailureTest, ANewerScanKeepsItsStatus) {
  const FailureCase& failure = GetParam();
  ScanProgressViewModel progress;
  ScanIssuesBannerViewModel banner(
      nullptr, [] { return std::optional<std::string>(); }, [] {});
  ScanRun run(progress, banner);
  auto file_system = std::make_shared<testing::FakeFileSystem>();
  const std::shared_ptr<ScanSession> older = run.StartSession("/older", file_system, {});
  const std::shared_ptr<ScanSession> current = run.StartSession("/current", file_system, {});
  progress.NotifyProgress(ScanProgress{100, 1, 0, 0, 0, false});
  const QString status = progress.StatusText();
  ASSERT_NE(status, QString::fromUtf16(ScanProgressViewModel::kIdleText));

  run.IdleAfterFailure(failure.started == Started::None            ? nullptr
                       : failure.started == Started::TheCurrentOne ? current
                                                                   : older);
  EXPECT_EQ(progress.StatusText(),
            failure.back_to_idle ? QString::fromUtf16(ScanProgressViewModel::kIdleText) : status);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, IdleAfterFailureTest,
    ::testing::Values(FailureCase{"BeforeASession", Started::None, true},
                      FailureCase{"OfTheCurrentScan", Started::TheCurrentOne, true},
                      FailureCase{"OfAReplacedScan", Started::AnOlderOne, false}),
    testing::CaseName());

}  // namespace
}  // namespace tamsek
