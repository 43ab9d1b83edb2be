#pragma once

#include <QCoroTask>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/MountInfo.h"

namespace tamsek {

class PropertiesViewModel;
class ScanIssuesViewModel;
class SettingsViewModel;

// Every question to the user, every error report and every secondary window goes through this
// service; view models make no window. Each operation opens a new dialog modally over the main
// window, on the UI thread, and completes there when the dialog has closed. The view models
// passed in must outlive the operation.
class IDialogService {
 public:
  virtual ~IDialogService() = default;

  // True only when the user chose to delete. `item_count` is present for a folder.
  virtual QCoro::Task<bool> ConfirmDeleteAsync(QString name, int64_t size_bytes,
                                               std::optional<int64_t> item_count) = 0;
  virtual QCoro::Task<> ShowErrorAsync(QString title, QString message) = 0;
  virtual QCoro::Task<> ShowPropertiesAsync(PropertiesViewModel* view_model) = 0;
  virtual QCoro::Task<> ShowScanIssuesAsync(ScanIssuesViewModel* view_model) = 0;
  // The paths of the mounts the user left unticked, in list order (possibly empty), or none when
  // the user cancelled.
  virtual QCoro::Task<std::optional<std::vector<std::string>>> SelectMountsAsync(
      std::vector<MountInfo> mounts) = 0;
  // The chosen mount's path, or none.
  virtual QCoro::Task<std::optional<std::string>> PickDiskAsync(std::vector<MountInfo> mounts) = 0;
  virtual QCoro::Task<> ShowSettingsAsync(SettingsViewModel* view_model) = 0;
  // The local path of the chosen theme file, or none.
  virtual QCoro::Task<std::optional<QString>> PickThemeFileAsync() = 0;
};

}  // namespace tamsek
