#include "support/ui/FakeDialogService.h"

#include <stdexcept>
#include <utility>

#include "Services/PropertiesViewModel.h"
#include "ViewModels/ScanIssuesViewModel.h"
#include "ViewModels/SettingsViewModel.h"

namespace tamsek::testing {
namespace {

QString Paths(const std::vector<MountInfo>& mounts) {
  QStringList paths;
  for (const MountInfo& mount : mounts) paths.append(QString::fromStdString(mount.Path));
  return paths.join(QLatin1Char(','));
}

}  // namespace

// The text is taken by value so that the coroutine keeps its own copy while it is suspended.
QCoro::Task<> FakeDialogService::Enter(QString call) {
  calls.append(call);
  // A gate remembers a single waiting coroutine, so only one dialog may wait at it at a time.
  if (gate != nullptr) co_await gate->Wait();
  // Looked up after the gate, so an operation can be made to fail while it waits. The first word
  // is the key: "ShowError Title: text" is matched as "ShowError".
  if (failing.count(call.section(QLatin1Char(' '), 0, 0)) != 0) {
    throw std::runtime_error("dialog failed");
  }
}

QCoro::Task<bool> FakeDialogService::ConfirmDeleteAsync(QString name, int64_t size_bytes,
                                                        std::optional<int64_t> item_count) {
  // Built before the co_await: GCC 12 destroys temporaries of a conditional expression inside
  // a co_await expression twice.
  const QString count = item_count ? QString::number(*item_count) : QStringLiteral("-");
  // An unknown item count shows as a dash, as in "ConfirmDelete a.txt 100 -".
  const QString call =
      QStringLiteral("ConfirmDelete %1 %2 %3").arg(name).arg(size_bytes).arg(count);
  co_await Enter(call);
  co_return confirm_delete;
}

QCoro::Task<> FakeDialogService::ShowErrorAsync(QString title, QString message) {
  co_await Enter(QStringLiteral("ShowError %1: %2").arg(title, message));
}

QCoro::Task<> FakeDialogService::ShowPropertiesAsync(PropertiesViewModel* view_model) {
  // The view model is read before the wait, so the log shows its path as it was when the dialog
  // was requested.
  co_await Enter(QStringLiteral("ShowProperties ") + view_model->DisplayFullPath());
}

QCoro::Task<> FakeDialogService::ShowScanIssuesAsync(ScanIssuesViewModel* view_model) {
  co_await Enter(QStringLiteral("ShowScanIssues ") + view_model->HeaderText());
}

QCoro::Task<std::optional<std::vector<std::string>>> FakeDialogService::SelectMountsAsync(
    std::vector<MountInfo> mounts) {
  co_await Enter(QStringLiteral("SelectMounts ") + Paths(mounts));
  co_return unticked_mounts;
}

QCoro::Task<std::optional<std::string>> FakeDialogService::PickDiskAsync(
    std::vector<MountInfo> mounts) {
  co_await Enter(QStringLiteral("PickDisk ") + Paths(mounts));
  co_return picked_disk;
}

QCoro::Task<> FakeDialogService::ShowSettingsAsync(SettingsViewModel* view_model) {
  co_await Enter(QStringLiteral("ShowSettings"));
  // The view model is used after the wait, so it must outlive a closed gate when this callback is
  // set.
  if (on_settings) on_settings(*view_model);
}

QCoro::Task<std::optional<QString>> FakeDialogService::PickThemeFileAsync() {
  co_await Enter(QStringLiteral("PickThemeFile"));
  co_return picked_theme_file;
}

QStringList FakeDialogService::CallsOf(const QString& name) const {
  QStringList matching;
  for (const QString& call : calls) {
    // Compares the whole first word, so a mere prefix of an operation name finds nothing.
    if (call.section(QLatin1Char(' '), 0, 0) == name) matching.append(call);
  }
  return matching;
}

}  // namespace tamsek::testing
