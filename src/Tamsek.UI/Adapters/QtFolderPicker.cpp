/*
 * Opens a directory-only dialog, suspends until it finishes, then copies the choice out and turns
 * it into a path.
 */
#include "Adapters/QtFolderPicker.h"

#include <QCoroSignal>
#include <QFile>
#include <QFileDialog>
#include <QUrl>

namespace tamsek {

QtFolderPicker::QtFolderPicker(QWidget* window) : window_(window) {}

QCoro::Task<std::optional<std::string>> QtFolderPicker::PickAsync() {
  // Owned here, but a child of the window, which may delete it first.
  QPointer<QFileDialog> dialog = new QFileDialog(window_.data(), QString::fromUtf16(kTitle));
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setOption(QFileDialog::ShowDirsOnly, true);
  dialog->setModal(true);
  dialog->open();
  const int result = co_await qCoro(dialog.data(), &QFileDialog::finished);
  // The pointer is null if the window destroyed the dialog during the wait; the selection must be
  // copied before the delete below.
  const QList<QUrl> chosen = dialog ? dialog->selectedUrls() : QList<QUrl>();
  delete dialog.data();
  if (result != QDialog::Accepted) co_return std::nullopt;
  if (chosen.isEmpty() || !chosen.first().isLocalFile()) co_return std::nullopt;
  // encodeName yields the file system's own encoding, which need not be UTF-8.
  co_return QFile::encodeName(chosen.first().toLocalFile()).toStdString();
}

}  // namespace tamsek
