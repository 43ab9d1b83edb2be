#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Services/IDialogService.h"
#include "support/Gate.h"

namespace tamsek::testing {

// A dialog service without windows. Each operation records one line in `calls` ("ConfirmDelete
// name size count", "ShowError title: message", "SelectMounts path,path", "PickDisk path,path",
// "ShowProperties path", "ShowScanIssues header", "ShowSettings", "PickThemeFile"), then waits at
// `gate` when one is set, then throws std::runtime_error("dialog failed") when its name (the
// first word) is in `failing`, and otherwise answers with the field below.
class FakeDialogService final : public IDialogService {
 public:
  bool confirm_delete = true;
  std::optional<std::vector<std::string>> unticked_mounts = std::vector<std::string>{};
  std::optional<std::string> picked_disk;
  std::optional<QString> picked_theme_file;
  std::set<QString> failing;
  Gate* gate = nullptr;
  // Runs while the settings dialog "is open", with its view model.
  std::function<void(SettingsViewModel&)> on_settings;
  QStringList calls;

  QCoro::Task<bool> ConfirmDeleteAsync(QString name, int64_t size_bytes,
                                       std::optional<int64_t> item_count) override;
  QCoro::Task<> ShowErrorAsync(QString title, QString message) override;
  QCoro::Task<> ShowPropertiesAsync(PropertiesViewModel* view_model) override;
  QCoro::Task<> ShowScanIssuesAsync(ScanIssuesViewModel* view_model) override;
  QCoro::Task<std::optional<std::vector<std::string>>> SelectMountsAsync(
      std::vector<MountInfo> mounts) override;
  QCoro::Task<std::optional<std::string>> PickDiskAsync(std::vector<MountInfo> mounts) override;
  QCoro::Task<> ShowSettingsAsync(SettingsViewModel* view_model) override;
  QCoro::Task<std::optional<QString>> PickThemeFileAsync() override;

  // The calls whose operation is `name`.
  QStringList CallsOf(const QString& name) const;

 private:
  QCoro::Task<> Enter(QString call);
};

}  // namespace tamsek::testing
