/*
 * Sets the clipboard text before handing back an already finished task, testing for a GUI
 * application first because QGuiApplication::clipboard() needs one.
 */
#include "Adapters/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tamsek {

QCoro::Task<> QtClipboard::SetTextAsync(QString text) {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
  }
  co_return;
}

}  // namespace tamsek
