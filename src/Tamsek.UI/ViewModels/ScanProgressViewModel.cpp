#include "ViewModels/ScanProgressViewModel.h"

#include <QLocale>
#include <algorithm>
#include <utility>

#include "util/ByteFormatter.h"

namespace tamsek {
namespace {

QString FormatBytes(int64_t bytes) { return QString::fromStdString(ByteFormatter::Format(bytes)); }

// A count with the current locale's group separators and no decimals.
QString FormatCount(int64_t count) { return QLocale().toString(static_cast<qlonglong>(count)); }

}  // namespace

template <typename T>
bool ScanProgressViewModel::Set(T Values::*member, T value, const QString& property_name) {
  {
    const std::lock_guard lock(mutex_);
    if (!Assign(values_.*member, std::move(value))) return false;
  }
  OnPropertyChanged(property_name);
  return true;
}

template <typename T>
void ScanProgressViewModel::Store(T Values::*member, T value) {
  const std::lock_guard lock(mutex_);
  values_.*member = std::move(value);
}

template <typename T>
T ScanProgressViewModel::Get(T Values::*member) const {
  const std::lock_guard lock(mutex_);
  return values_.*member;
}

QString ScanProgressViewModel::StatusText() const { return Get(&Values::status_text); }
int64_t ScanProgressViewModel::TotalBytes() const { return Get(&Values::total_bytes); }
int64_t ScanProgressViewModel::TotalItems() const { return Get(&Values::total_items); }
int32_t ScanProgressViewModel::IssueCount() const { return Get(&Values::issue_count); }
bool ScanProgressViewModel::IsScanning() const { return Get(&Values::is_scanning); }

std::optional<int64_t> ScanProgressViewModel::ExpectedTotalBytes() const {
  return Get(&Values::expected_total_bytes);
}

void ScanProgressViewModel::SetExpectedTotalBytes(std::optional<int64_t> bytes) {
  if (!Set(&Values::expected_total_bytes, bytes, Property::kExpectedTotalBytes)) return;
  OnPropertyChanged(Property::kProgress);
  OnPropertyChanged(Property::kHasProgress);
}

std::optional<int64_t> ScanProgressViewModel::DriveFreeBytes() const {
  return Get(&Values::drive_free_bytes);
}

void ScanProgressViewModel::SetDriveFreeBytes(std::optional<int64_t> bytes) {
  Store(&Values::drive_free_bytes, bytes);
}

std::optional<int64_t> ScanProgressViewModel::DriveTotalBytes() const {
  return Get(&Values::drive_total_bytes);
}

void ScanProgressViewModel::SetDriveTotalBytes(std::optional<int64_t> bytes) {
  Store(&Values::drive_total_bytes, bytes);
}

bool ScanProgressViewModel::HasProgress() const {
  const auto expected = ExpectedTotalBytes();
  return expected && *expected > 0;
}

double ScanProgressViewModel::Progress() const {
  const std::lock_guard lock(mutex_);
  const auto& expected = values_.expected_total_bytes;
  if (!expected || *expected <= 0) return 0.0;
  return std::min(1.0, static_cast<double>(values_.total_bytes) / static_cast<double>(*expected));
}

void ScanProgressViewModel::SetTotalBytes(int64_t bytes) {
  if (Set(&Values::total_bytes, bytes, Property::kTotalBytes)) {
    OnPropertyChanged(Property::kProgress);
  }
}

void ScanProgressViewModel::NotifyProgress(const ScanProgress& progress) {
  Store(&Values::has_record, true);
  SetTotalBytes(progress.TotalBytes);
  Set(&Values::total_items, progress.TotalItems, Property::kTotalItems);
  Set(&Values::is_scanning, progress.WorkersBusy > 0 || progress.DirectoriesPending > 0,
      Property::kIsScanning);
  Set(&Values::issue_count, progress.IssueCount, Property::kIssueCount);
  Set(&Values::status_text, MakeStatusText(), Property::kStatusText);
}

QString ScanProgressViewModel::MakeStatusText() const {
  const Values values = [this] {
    const std::lock_guard lock(mutex_);
    return values_;
  }();
  QString issues;
  if (values.issue_count > 0) {
    issues = QStringLiteral(" \u00B7 ") + FormatCount(values.issue_count) +
             QStringLiteral(" unreadable");
  }
  const QString totals = FormatBytes(values.total_bytes) + QStringLiteral(" across ") +
                         FormatCount(values.total_items) + QStringLiteral(" items") + issues;
  if (values.is_scanning) return QStringLiteral("Scanning\u2026 ") + totals;

  QString free_space;
  if (values.drive_free_bytes && values.drive_total_bytes) {
    free_space = QStringLiteral(" \u00B7 ") + FormatBytes(*values.drive_free_bytes) +
                 QStringLiteral(" free of ") + FormatBytes(*values.drive_total_bytes);
  }
  const QString ending =
      values.stopped ? QStringLiteral("Stopped \u00B7 ") : QStringLiteral("Done \u00B7 ");
  return ending + totals + free_space;
}

void ScanProgressViewModel::FillBar() {
  const int64_t total = TotalBytes();
  const auto expected = ExpectedTotalBytes();
  if (expected && total > 0 && total < *expected) SetExpectedTotalBytes(total);
}

void ScanProgressViewModel::NotifyCompleted(bool stopped) {
  Set(&Values::is_scanning, false, Property::kIsScanning);
  Store(&Values::stopped, stopped);
  FillBar();
  // The last record of a stopped scan still counts the directories it left pending.
  if (Get(&Values::has_record)) Set(&Values::status_text, MakeStatusText(), Property::kStatusText);
}

void ScanProgressViewModel::NotifyTotalsChanged(int64_t total_bytes, int64_t total_items) {
  if (!Get(&Values::has_record) || IsScanning()) return;
  SetTotalBytes(total_bytes);
  Set(&Values::total_items, total_items, Property::kTotalItems);
  FillBar();
  Set(&Values::status_text, MakeStatusText(), Property::kStatusText);
}

void ScanProgressViewModel::NotifyIdle() {
  Store(&Values::has_record, false);
  Store(&Values::stopped, false);
  SetTotalBytes(0);
  Set<int64_t>(&Values::total_items, 0, Property::kTotalItems);
  Set(&Values::is_scanning, false, Property::kIsScanning);
  Set<int32_t>(&Values::issue_count, 0, Property::kIssueCount);
  Set(&Values::status_text, QString::fromUtf16(kIdleText), Property::kStatusText);
}

}  // namespace tamsek
