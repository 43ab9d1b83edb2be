#pragma once

#include <QPointer>
#include <QWidget>

#include "Services/IFolderPicker.h"

namespace tamsek {

// Asks for a folder to scan with a folder dialog over the window, opened without blocking the
// event loop and awaited until it closes.
class QtFolderPicker final : public IFolderPicker {
 public:
  static constexpr char16_t kTitle[] = u"Select a folder to scan";

  // `window` may be null (the dialog then has no owner).
  explicit QtFolderPicker(QWidget* window);

  // The chosen folder's local path in the file system's bytes; none when the user cancelled or
  // the choice has no local path.
  QCoro::Task<std::optional<std::string>> PickAsync() override;

 private:
  QPointer<QWidget> window_;
};

}  // namespace tamsek
