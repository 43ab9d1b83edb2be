#pragma once

#include <QDialog>
#include <QObject>

namespace tamsek {

// Raises Closed once, when the dialog has finished or when it was destroyed without finishing
// (its owner window went first). A coroutine awaits Closed on the watch, which it owns, rather
// than on the dialog, whose queued signals die with it.
class DialogCloseWatch final : public QObject {
  Q_OBJECT

 public:
  explicit DialogCloseWatch(QDialog& dialog);

 Q_SIGNALS:
  void Closed();

 private:
  void Close();

  bool closed_ = false;
};

}  // namespace tamsek
