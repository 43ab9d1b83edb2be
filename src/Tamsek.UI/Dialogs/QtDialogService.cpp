/*
 * Runs each dialog as a coroutine: a new dialog is held by a OneCallDialog, filled and handed to
 * RunAsync, which opens it and suspends until it has closed. Control then returns to the
 * operation, which reads the answer from the dialog if it still exists. The dialog belongs to the
 * owner and can be destroyed during the wait, so it is held through a QPointer and looked up again
 * afterwards.
 */
#include "Dialogs/QtDialogService.h"

#include <QCoroSignal>
#include <QFileDialog>
#include <QUrl>
#include <memory>

#include "Dialogs/ConfirmDeleteDialog.h"
#include "Dialogs/DialogCloseWatch.h"
#include "Dialogs/ErrorDialog.h"
#include "Dialogs/PickDiskDialog.h"
#include "Dialogs/PropertiesDialog.h"
#include "Dialogs/ScanIssuesDialog.h"
#include "Dialogs/SelectMountsDialog.h"
#include "Dialogs/SettingsDialog.h"

namespace tamsek {
namespace {

// Holds a dialog made for one call and lets it go once the call is over, also when filling it
// failed. It is deleted later, not at once: the call ends inside the dialog's own signals.
template <typename Dialog>
class OneCallDialog {
 public:
  explicit OneCallDialog(Dialog* dialog) : dialog_(dialog) {}
  ~OneCallDialog() {
    if (dialog_) dialog_->deleteLater();
  }
  OneCallDialog(const OneCallDialog&) = delete;
  OneCallDialog& operator=(const OneCallDialog&) = delete;

  // Null once the dialog has gone with its owner.
  Dialog* operator->() const { return dialog_.data(); }
  Dialog* get() const { return dialog_.data(); }

 private:
  // Turns null by itself when the owner destroys the dialog, so the destructor does not touch a
  // dialog that is already gone.
  QPointer<Dialog> dialog_;
};

}  // namespace

QtDialogService::QtDialogService(QWidget* owner, const ThemeResources& theme)
    : owner_(owner), theme_(theme) {}

QCoro::Task<> QtDialogService::RunAsync(QPointer<QDialog> dialog) {
  if (!dialog) co_return;
  // Made before the dialog opens, so that a close cannot come before there is something to wait
  // on. It lives in the coroutine's frame until the wait is over.
  DialogCloseWatch watch(*dialog);
  dialog->open();
  co_await qCoro(&watch, &DialogCloseWatch::Closed);
}

// The name is taken by value because the coroutine goes on after the call that starts it has
// returned; a reference could dangle during the wait.
QCoro::Task<bool> QtDialogService::ConfirmDeleteAsync(QString name, int64_t size_bytes,
                                                      std::optional<int64_t> item_count) {
  const OneCallDialog dialog(new ConfirmDeleteDialog(theme_, owner_));
  dialog->Configure(name, size_bytes, item_count);
  co_await RunAsync(dialog.get());
  // Asked for again after the wait: null here means the dialog went with its owner, which counts
  // as not confirmed.
  const ConfirmDeleteDialog* closed = dialog.get();
  co_return closed != nullptr && closed->Answer();
}

QCoro::Task<> QtDialogService::ShowErrorAsync(QString title, QString message) {
  const OneCallDialog dialog(new ErrorDialog(theme_, owner_));
  dialog->Configure(title, message);
  co_await RunAsync(dialog.get());
}

QCoro::Task<> QtDialogService::ShowPropertiesAsync(PropertiesViewModel* view_model) {
  const OneCallDialog dialog(new PropertiesDialog(theme_, owner_));
  dialog->Configure(view_model);
  co_await RunAsync(dialog.get());
}

QCoro::Task<> QtDialogService::ShowScanIssuesAsync(ScanIssuesViewModel* view_model) {
  const OneCallDialog dialog(new ScanIssuesDialog(theme_, owner_));
  dialog->Configure(view_model);
  co_await RunAsync(dialog.get());
}

QCoro::Task<std::optional<std::vector<std::string>>> QtDialogService::SelectMountsAsync(
    std::vector<MountInfo> mounts) {
  const OneCallDialog dialog(new SelectMountsDialog(theme_, owner_));
  dialog->Configure(mounts);
  co_await RunAsync(dialog.get());
  const SelectMountsDialog* closed = dialog.get();
  // Copies the answer out of the dialog while it still exists. An empty list (every mount ticked)
  // stays distinct from none (cancelled or gone).
  co_return closed != nullptr ? closed->Answer() : std::nullopt;
}

QCoro::Task<std::optional<std::string>> QtDialogService::PickDiskAsync(
    std::vector<MountInfo> mounts) {
  const OneCallDialog dialog(new PickDiskDialog(theme_, owner_));
  dialog->Configure(mounts);
  co_await RunAsync(dialog.get());
  const PickDiskDialog* closed = dialog.get();
  co_return closed != nullptr ? closed->Answer() : std::nullopt;
}

QCoro::Task<> QtDialogService::ShowSettingsAsync(SettingsViewModel* view_model) {
  const OneCallDialog dialog(new SettingsDialog(theme_, owner_));
  dialog->SetDataContext(view_model);
  co_await RunAsync(dialog.get());
}

QCoro::Task<std::optional<QString>> QtDialogService::PickThemeFileAsync() {
  const OneCallDialog dialog(new QFileDialog(owner_, QString::fromUtf16(kThemeFileTitle)));
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setNameFilters(
      {QStringLiteral("Tamsek theme (*.axaml)"), QStringLiteral("All files (*)")});
  co_await RunAsync(dialog.get());
  const QFileDialog* closed = dialog.get();
  // The result decides first: a file that was only highlighted when the user cancelled is not a
  // pick.
  if (closed == nullptr || closed->result() != QDialog::Accepted) co_return std::nullopt;
  const QList<QUrl> picked = closed->selectedUrls();
  // A pick without a local path (a remote location of the platform's picker) answers none.
  if (picked.isEmpty() || !picked.first().isLocalFile()) co_return std::nullopt;
  co_return picked.first().toLocalFile();
}

}  // namespace tamsek
