#pragma once

#include <QString>
#include <cstdint>
#include <mutex>
#include <optional>

#include "ViewModels/ViewModelBase.h"
#include "model/ScanProgress.h"

namespace tamsek {

// The status bar: one status line, the scan's totals, whether it runs, and the progress bar's
// fraction.
//
// NotifyProgress may run on the thread that publishes a scan's progress, while the UI thread
// reads the properties and the main view model sets the drive figures: the values sit behind
// one mutex, released before anything is notified. Receivers on the UI thread get the
// notifications through the event queue and read the values current then.
class ScanProgressViewModel final : public ViewModelBase {
  Q_OBJECT

 public:
  // The names PropertyChanged carries.
  struct Property {
    static inline const QString kStatusText = QStringLiteral("StatusText");
    static inline const QString kTotalBytes = QStringLiteral("TotalBytes");
    static inline const QString kTotalItems = QStringLiteral("TotalItems");
    static inline const QString kIssueCount = QStringLiteral("IssueCount");
    static inline const QString kIsScanning = QStringLiteral("IsScanning");
    static inline const QString kExpectedTotalBytes = QStringLiteral("ExpectedTotalBytes");
    static inline const QString kHasProgress = QStringLiteral("HasProgress");
    static inline const QString kProgress = QStringLiteral("Progress");
  };

  static constexpr char16_t kIdleText[] = u"Idle";

  ScanProgressViewModel() = default;

  QString StatusText() const;
  int64_t TotalBytes() const;
  int64_t TotalItems() const;
  int32_t IssueCount() const;
  bool IsScanning() const;
  // The bytes the scan is expected to reach (the drive's used bytes), if known.
  std::optional<int64_t> ExpectedTotalBytes() const;
  void SetExpectedTotalBytes(std::optional<int64_t> bytes);
  // The drive figures for the status line; set without notification.
  std::optional<int64_t> DriveFreeBytes() const;
  void SetDriveFreeBytes(std::optional<int64_t> bytes);
  std::optional<int64_t> DriveTotalBytes() const;
  void SetDriveTotalBytes(std::optional<int64_t> bytes);
  // An expectation above zero is known.
  bool HasProgress() const;
  // TotalBytes over ExpectedTotalBytes, capped at 1; 0 without HasProgress.
  double Progress() const;

  // Applies a scan's progress record and rebuilds the status text.
  void NotifyProgress(const ScanProgress& progress);
  // The scan has ended, `stopped` when the user stopped it: no longer scanning, the bar ends
  // full, and the status text takes its finished form ("Done · " or "Stopped · ").
  void NotifyCompleted(bool stopped);
  // The scanned tree's totals changed after its scan (a delete): the status line's size and
  // count follow them. Nothing changes while a scan runs, or before its first record.
  void NotifyTotalsChanged(int64_t total_bytes, int64_t total_items);
  // Back to idle: totals and issues zero, status "Idle". The drive figures stay.
  void NotifyIdle();

 private:
  struct Values {
    QString status_text = QString::fromUtf16(kIdleText);
    int64_t total_bytes = 0;
    int64_t total_items = 0;
    int32_t issue_count = 0;
    bool is_scanning = false;
    // A record of the current scan has been applied since the last NotifyIdle.
    bool has_record = false;
    bool stopped = false;
    std::optional<int64_t> expected_total_bytes;
    std::optional<int64_t> drive_free_bytes;
    std::optional<int64_t> drive_total_bytes;
  };

  // SetField under the mutex; the notification, if any, comes after it is released.
  template <typename T>
  bool Set(T Values::*member, T value, const QString& property_name);
  // A store that notifies nothing.
  template <typename T>
  void Store(T Values::*member, T value);
  template <typename T>
  T Get(T Values::*member) const;

  void SetTotalBytes(int64_t bytes);
  // Lowers the expectation to a final total below it, so that the bar shows full.
  void FillBar();
  QString MakeStatusText() const;

  mutable std::mutex mutex_;
  Values values_;
};

}  // namespace tamsek
