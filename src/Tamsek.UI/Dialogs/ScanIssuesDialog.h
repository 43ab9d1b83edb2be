#pragma once

#include <QCoroTask>

#include "Dialogs/DialogClipboard.h"
#include "Dialogs/DialogFrame.h"

class QListView;

namespace tamsek {

class DialogButton;
class ScanIssueDelegate;
class ScanIssueListModel;
class ScanIssuesViewModel;
class WrappedText;

// The paths the scan could not read, each with the kind of failure, under a header that counts
// them. The current row's path can be selected and copied by hand; "Copy all" puts the whole
// list on the clipboard and leaves the dialog open. "Close", Enter and Escape close it.
class ScanIssuesDialog final : public DialogFrame {
  Q_OBJECT

 public:
  static constexpr char16_t kTitle[] = u"Scan issues";

  explicit ScanIssuesDialog(const ThemeResources& theme, QWidget* owner = nullptr);

  // Keeps both (the view model must outlive the dialog), shows its header and rows and
  // focuses "Close". Without a clipboard the dialog makes its own on the first copy.
  void Configure(const ScanIssuesViewModel* view_model, IClipboard* clipboard = nullptr);

  // Puts the view model's copy text on the clipboard; nothing before Configure.
  QCoro::Task<> CopyAllAsync();

  const IClipboard* ClipboardInUse() const { return clipboard_.InUse(); }

 protected:
  void ApplyTheme() override;

 private:
  void EditCurrent(const QModelIndex& current, const QModelIndex& previous);

  WrappedText* header_text_;
  QListView* rows_items_;
  ScanIssueListModel* model_;
  ScanIssueDelegate* delegate_;
  DialogButton* copy_all_button_;
  DialogButton* close_button_;
  const ScanIssuesViewModel* view_model_ = nullptr;
  DialogClipboard clipboard_;
};

}  // namespace tamsek
