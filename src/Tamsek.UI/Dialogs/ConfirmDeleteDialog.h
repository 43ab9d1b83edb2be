#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "Dialogs/DialogFrame.h"

namespace tamsek {

class DialogButton;
class WrappedText;

// Asks before every delete. Answers true only through "Permanently delete"; "Cancel", Escape
// or any other closing answer false. No button is the default: the focus starts on "Cancel", so
// Enter right after opening cancels.
class ConfirmDeleteDialog final : public DialogFrame {
  Q_OBJECT

 public:
  static constexpr char16_t kTitle[] = u"Permanently delete?";

  explicit ConfirmDeleteDialog(const ThemeResources& theme, QWidget* owner = nullptr);

  // Sets the question for the item (`item_count` is present for a folder) and focuses
  // "Cancel".
  void Configure(const QString& name, int64_t size_bytes, std::optional<int64_t> item_count);

  bool Answer() const { return answer_; }

 private:
  WrappedText* message_text_;
  DialogButton* cancel_button_;
  DialogButton* delete_button_;
  bool answer_ = false;
};

}  // namespace tamsek
