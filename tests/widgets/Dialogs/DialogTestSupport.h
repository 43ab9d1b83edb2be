#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

#include "Theming/ThemeManager.h"
#include "Theming/ThemeResources.h"
#include "support/ui/EnglishLocale.h"

namespace tamsek::testing {

// What every dialog test needs: the theme resources with a manager to apply other themes, an
// application look taken from them (so pictures show the theme's colours), and an owner window.
class DialogTest : public EnglishLocaleTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Applies a built-in theme by name and the application look for it.
  void ApplyTheme(const QString& name);
  void ApplyDensity(DensityPreset density);

  // The dialog's picture, saved as "<name>.png" in the build tree's screenshot folder.
  static void SavePicture(QWidget& dialog, const QString& name);

  // Enter or Escape (or any key) pressed where the dialog's focus is.
  static void PressKey(QDialog& dialog, Qt::Key key);

  // The window-modal dialog of type T open over the owner; null if none.
  template <typename T>
  T* OpenDialog() const {
    for (T* dialog : owner_->findChildren<T*>()) {
      if (dialog->isVisible()) return dialog;
    }
    return nullptr;
  }

  // The application look (palette and font) from the theme as it is now.
  void ApplyLook();

  ThemeResources resources_;
  std::unique_ptr<QTemporaryDir> user_themes_;
  std::unique_ptr<ThemeManager> manager_;
  std::unique_ptr<QWidget> owner_;
};

// Runs the event loop until the task has finished and gives its result.
template <typename T>
T Finish(QCoro::Task<T>& task) {
  return QCoro::waitFor(std::move(task));
}
inline void Finish(QCoro::Task<>& task) { QCoro::waitFor(std::move(task)); }

}  // namespace tamsek::testing
