#pragma once

#include <QCoroTask>

#include "Dialogs/DialogClipboard.h"
#include "Dialogs/DialogFrame.h"

namespace tamsek {

class DialogButton;
class PropertiesViewModel;
class WrappedText;

// The program's own properties window for one file or folder: name, kind, path (selectable),
// size, contents (folders only), modification time and attributes, read once from the view
// model. "Copy path" puts the full path on the clipboard and leaves the dialog open; "Close",
// Enter and Escape close it.
class PropertiesDialog final : public DialogFrame {
  Q_OBJECT

 public:
  static constexpr char16_t kTitle[] = u"Properties";

  explicit PropertiesDialog(const ThemeResources& theme, QWidget* owner = nullptr);

  // Keeps both (the view model must outlive the dialog), fills the texts and focuses "Close".
  // Without a clipboard the dialog makes its own on the first copy.
  void Configure(const PropertiesViewModel* view_model, IClipboard* clipboard = nullptr);

  // Puts the full path on the clipboard; nothing before Configure.
  QCoro::Task<> CopyPathAsync();

  // The clipboard the copies go to: the given one, or the dialog's own once made.
  const IClipboard* ClipboardInUse() const { return clipboard_.InUse(); }

 private:
  WrappedText* AddField(int row, const QString& label, const QString& object_name,
                        bool selectable_path = false);

  QGridLayout* fields_;
  // Set while the fields are made, so declared before them: the Contents row's label and the
  // room around its two texts, which a file's dialog gives up with them.
  QWidget* contents_label_ = nullptr;
  QLayout* contents_label_room_ = nullptr;
  QLayout* contents_text_room_ = nullptr;
  WrappedText* name_text_;
  WrappedText* kind_text_;
  WrappedText* path_text_;
  WrappedText* size_text_;
  WrappedText* contents_text_;
  WrappedText* modified_text_;
  WrappedText* attributes_text_;
  DialogButton* copy_path_button_;
  DialogButton* close_button_;
  const PropertiesViewModel* view_model_ = nullptr;
  DialogClipboard clipboard_;
};

}  // namespace tamsek
