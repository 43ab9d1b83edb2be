#pragma once

#include <QPointer>
#include <QWidget>

#include "Services/IDialogService.h"

namespace tamsek {

class DialogFrame;
class ThemeResources;

// The dialog service over the main window: each operation makes a new dialog for that call,
// fills it, opens it window-modal over the owner and completes when it has closed, without a
// nested event loop. A dialog closed other than through its own buttons, or taken down with
// its owner, answers false or none. Failures while making or filling a dialog reach the caller.
// UI thread only.
class QtDialogService final : public IDialogService {
 public:
  static constexpr char16_t kThemeFileTitle[] = u"Import Tamsek theme";

  // `owner` is the main window; `theme` the application's theme resources, which the dialogs
  // read their fonts and paddings from. Both must outlive every operation.
  QtDialogService(QWidget* owner, const ThemeResources& theme);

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

 private:
  // Opens the dialog and resumes once it has closed or has gone with its owner.
  static QCoro::Task<> RunAsync(QPointer<QDialog> dialog);

  QPointer<QWidget> owner_;
  const ThemeResources& theme_;
};

}  // namespace tamsek
