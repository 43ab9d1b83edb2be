#pragma once

#include <QString>

#include "Dialogs/DialogFrame.h"

namespace tamsek {

class DialogButton;
class WrappedText;

// Shows one error: the caller's title as the window title only, the message alone inside, and
// "OK", which Enter and Escape click too. A long message makes the dialog taller.
class ErrorDialog final : public DialogFrame {
  Q_OBJECT

 public:
  explicit ErrorDialog(const ThemeResources& theme, QWidget* owner = nullptr);

  // Sets the window title and the message, unchanged, and focuses "OK".
  void Configure(const QString& title, const QString& message);

 private:
  WrappedText* message_text_;
  DialogButton* ok_button_;
};

}  // namespace tamsek
