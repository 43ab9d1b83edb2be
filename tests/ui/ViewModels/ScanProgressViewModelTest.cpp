#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <ostream>
#include <thread>

#include "ViewModels/ScanProgressViewModel.h"
#include "support/CaseName.h"
#include "support/ui/EnglishLocale.h"
#include "support/ui/PropertyRecorder.h"

namespace tamsek {
namespace {

// What a record that changes every figure notifies, in the order it notifies them.
QStringList EveryPropertyInOrder() {
  using Property = ScanProgressViewModel::Property;
  return {Property::kTotalBytes, Property::kProgress,   Property::kTotalItems,
          Property::kIsScanning, Property::kIssueCount, Property::kStatusText};
}

using testing::PropertyRecorder;

constexpr int64_t kGiB = int64_t{1} << 30;
constexpr int64_t kMiB = int64_t{1} << 20;

ScanProgress Record(int64_t bytes, int64_t items, int32_t pending, int32_t busy, int32_t issues) {
  return ScanProgress{bytes, items, pending, busy, issues, false};
}

struct StatusCase {
  const char* name;
  ScanProgress progress;
  std::optional<int64_t> drive_free;
  std::optional<int64_t> drive_total;
  const char16_t* expected;
  // Set: the scan then ends (stopped or not) after the record.
  std::optional<bool> ended_stopped = std::nullopt;
};
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class StatusTextTest : public testing::EnglishLocaleTest,
                       public ::testing::WithParamInterface<StatusCase> {};

TEST_P(StatusTextTest, ReadsAsTheStatusLine) {
  const StatusCase& c = GetParam();
  ScanProgressViewModel vm;
  vm.SetDriveFreeBytes(c.drive_free);
  vm.SetDriveTotalBytes(c.drive_total);
  vm.NotifyProgress(c.progress);
  if (c.ended_stopped) vm.NotifyCompleted(*c.ended_stopped);
  EXPECT_EQ(vm.StatusText(), QString::fromUtf16(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StatusTextTest,
    ::testing::Values(
        StatusCase{"DoneWithIssuesAndDrive", Record(1536 * kMiB, 12345, 0, 0, 3),
                   int64_t{10445} * kMiB, int64_t{476979} * kMiB,
                   u"Done · 1.5 GB across 12,345 items · 3 unreadable · 10.2 GB free of 465.8 GB"},
        StatusCase{"Scanning", Record(812 * kMiB, 9870, 5, 2, 0), std::nullopt, std::nullopt,
                   u"Scanning… 812.0 MB across 9,870 items"},
        StatusCase{"ScanningNeverShowsFreeSpace", Record(10, 1, 1, 0, 1), kGiB, 2 * kGiB,
                   u"Scanning… 10.0 B across 1 items · 1 unreadable"},
        StatusCase{"DoneWithoutDriveFigures", Record(0, 0, 0, 0, 1), std::nullopt, std::nullopt,
                   u"Done · 0.0 B across 0 items · 1 unreadable"},
        StatusCase{"OnlyOneDriveFigureGivesNoFreePart", Record(2048, 2, 0, 0, 0), kGiB,
                   std::nullopt, u"Done · 2.0 KB across 2 items"},
        StatusCase{"IssueCountHasGroupSeparators", Record(1, 1, 0, 0, 1234), std::nullopt,
                   std::nullopt, u"Done · 1.0 B across 1 items · 1,234 unreadable"},
        // After Stop the last record still counts the directories left pending.
        StatusCase{"Stopped", Record(2048, 3, 4, 0, 1), kGiB, 2 * kGiB,
                   u"Stopped · 2.0 KB across 3 items · 1 unreadable · 1.0 GB free of 2.0 GB", true},
        StatusCase{"EndedComplete", Record(2048, 3, 0, 1, 0), kGiB, 2 * kGiB,
                   u"Done · 2.0 KB across 3 items · 1.0 GB free of 2.0 GB", false}),
    testing::CaseName());

class ScanProgressViewModelTest : public testing::EnglishLocaleTest {};

TEST_F(ScanProgressViewModelTest, StartsIdle) {
  ScanProgressViewModel vm;
  EXPECT_EQ(vm.StatusText(), QStringLiteral("Idle"));
  EXPECT_FALSE(vm.IsScanning());
  EXPECT_FALSE(vm.HasProgress());
  EXPECT_EQ(vm.Progress(), 0.0);
}

TEST_F(ScanProgressViewModelTest, NotifyProgressRaisesChangedNamesInOrder) {
  ScanProgressViewModel vm;
  PropertyRecorder recorder(vm);

  vm.NotifyProgress(Record(100, 2, 1, 1, 1));
  EXPECT_EQ(recorder.Take(), EveryPropertyInOrder());
  vm.NotifyProgress(Record(100, 2, 1, 1, 1));
  EXPECT_TRUE(recorder.Take().isEmpty());
  EXPECT_TRUE(vm.IsScanning());
}

TEST_F(ScanProgressViewModelTest, ProgressIsCappedAndNeedsAPositiveExpectation) {
  ScanProgressViewModel vm;
  PropertyRecorder recorder(vm);
  vm.SetExpectedTotalBytes(0);
  EXPECT_EQ(recorder.Take(), QStringList({ScanProgressViewModel::Property::kExpectedTotalBytes,
                                          ScanProgressViewModel::Property::kProgress,
                                          ScanProgressViewModel::Property::kHasProgress}));
  vm.NotifyProgress(Record(400, 1, 0, 0, 0));
  EXPECT_FALSE(vm.HasProgress());
  EXPECT_EQ(vm.Progress(), 0.0);

  vm.SetExpectedTotalBytes(1000);
  EXPECT_TRUE(vm.HasProgress());
  EXPECT_DOUBLE_EQ(vm.Progress(), 0.4);
  vm.NotifyProgress(Record(1500, 1, 0, 0, 0));
  EXPECT_EQ(vm.Progress(), 1.0);
}

TEST_F(ScanProgressViewModelTest, CompletionFillsTheBarWhenBelowTheExpectation) {
  ScanProgressViewModel vm;
  vm.SetExpectedTotalBytes(1000);
  vm.NotifyProgress(Record(400, 1, 0, 1, 0));
  vm.NotifyCompleted(false);
  EXPECT_EQ(vm.ExpectedTotalBytes(), 400);
  EXPECT_EQ(vm.Progress(), 1.0);
  EXPECT_FALSE(vm.IsScanning());

  vm.NotifyProgress(Record(1500, 1, 0, 0, 0));
  vm.SetExpectedTotalBytes(1000);
  vm.NotifyCompleted(false);
  EXPECT_EQ(vm.ExpectedTotalBytes(), 1000);  // already full: the expectation stays
}

TEST_F(ScanProgressViewModelTest, CompletionWithoutARecordStaysIdle) {
  ScanProgressViewModel vm;
  vm.NotifyCompleted(false);
  EXPECT_EQ(vm.StatusText(), QStringLiteral("Idle"));
}

TEST_F(ScanProgressViewModelTest, TotalsChangedAfterTheScanFollowInTheStatusLine) {
  ScanProgressViewModel vm;
  vm.NotifyTotalsChanged(10, 1);  // no scan yet
  EXPECT_EQ(vm.StatusText(), QStringLiteral("Idle"));
  EXPECT_EQ(vm.TotalBytes(), 0);

  vm.SetExpectedTotalBytes(4096);
  vm.NotifyProgress(Record(4096, 5, 3, 1, 2));
  vm.NotifyTotalsChanged(10, 1);  // while scanning, the next record brings the totals
  EXPECT_EQ(vm.TotalBytes(), 4096);

  vm.NotifyCompleted(true);
  PropertyRecorder recorder(vm);
  vm.NotifyTotalsChanged(1024, 2);
  EXPECT_TRUE(recorder.Take().contains(ScanProgressViewModel::Property::kStatusText));
  EXPECT_EQ(vm.StatusText(),
            QStringLiteral("Stopped \u00B7 1.0 KB across 2 items \u00B7 2 unreadable"));
  EXPECT_EQ(vm.TotalItems(), 2);
  EXPECT_EQ(vm.Progress(), 1.0);
}

TEST_F(ScanProgressViewModelTest, NotifyIdleResetsOnceAndKeepsTheDriveFigures) {
  ScanProgressViewModel vm;
  vm.SetExpectedTotalBytes(5000);
  vm.SetDriveFreeBytes(7);
  vm.SetDriveTotalBytes(9);
  vm.NotifyProgress(Record(100, 2, 1, 1, 3));
  PropertyRecorder recorder(vm);

  vm.NotifyIdle();
  EXPECT_EQ(recorder.Take(), EveryPropertyInOrder());
  vm.NotifyIdle();
  EXPECT_TRUE(recorder.Take().isEmpty());
  EXPECT_EQ(vm.StatusText(), QStringLiteral("Idle"));
  EXPECT_EQ(vm.ExpectedTotalBytes(), 5000);
  EXPECT_EQ(vm.DriveFreeBytes(), 7);
  EXPECT_EQ(vm.DriveTotalBytes(), 9);
}

TEST_F(ScanProgressViewModelTest, DriveFiguresAreSetWithoutNotification) {
  ScanProgressViewModel vm;
  PropertyRecorder recorder(vm);
  vm.SetDriveFreeBytes(1);
  vm.SetDriveTotalBytes(2);
  EXPECT_TRUE(recorder.Names().isEmpty());
}

// Progress arrives on the scan's pool thread; a receiver of the UI thread gets the changes
// through its event queue and reads the values then.
TEST_F(ScanProgressViewModelTest, ProgressFromAPoolThreadReachesTheUiThread) {
  ScanProgressViewModel vm;
  QObject receiver;
  QStringList status_seen;
  QObject::connect(&vm, &ViewModelBase::PropertyChanged, &receiver, [&](const QString& name) {
    if (name == ScanProgressViewModel::Property::kStatusText) status_seen.append(vm.StatusText());
  });

  std::thread pool([&vm] {
    for (int64_t i = 1; i <= 50; ++i) vm.NotifyProgress(Record(i, i, 1, 1, 0));
  });
  pool.join();
  EXPECT_TRUE(status_seen.isEmpty());
  QCoreApplication::processEvents();
  EXPECT_EQ(status_seen.size(), 50);
  EXPECT_EQ(vm.StatusText(), QStringLiteral("Scanning\u2026 50.0 B across 50 items"));
}

}  // namespace
}  // namespace tamsek
