/*
 * Turns a dialog's finish or destruction, whichever comes first, into one signal.
 */
#include "Dialogs/DialogCloseWatch.h"

namespace tamsek {

DialogCloseWatch::DialogCloseWatch(QDialog& dialog) {
  connect(&dialog, &QDialog::finished, this, &DialogCloseWatch::Close);
  connect(&dialog, &QObject::destroyed, this, &DialogCloseWatch::Close);
}

void DialogCloseWatch::Close() {
  // A finished dialog is destroyed later and gets here again.
  if (closed_) return;
  closed_ = true;
  Q_EMIT Closed();
}

}  // namespace tamsek
