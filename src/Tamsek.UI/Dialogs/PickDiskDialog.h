#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "Dialogs/DialogFrame.h"
#include "ViewModels/DiskOptionViewModel.h"
#include "platform/MountInfo.h"

class QListWidget;

namespace tamsek {

class DialogButton;
class ProportionBar;

// Lists every mounted volume with its label, summary and fill level and answers the path of the
// one the user opens: through "Open", a double click on the list or Enter in it. "Cancel",
// Escape or any other closing answer none; with nothing selected nothing opens.
class PickDiskDialog final : public DialogFrame {
  Q_OBJECT

 public:
  static constexpr char16_t kTitle[] = u"Open disk";
  static constexpr char16_t kPrompt[] = u"Pick a disk to scan from its root:";

  explicit PickDiskDialog(const ThemeResources& theme, QWidget* owner = nullptr);

  // Fills the list in the given order, selects the first disk and focuses the list.
  void Configure(const std::vector<MountInfo>& mounts);
  // Closes with the selected disk's path; does nothing while no disk is selected.
  void CommitSelection();

  const std::vector<DiskOptionViewModel>& Options() const { return options_; }
  // The chosen path, once the dialog was closed with one.
  const std::optional<std::string>& Answer() const { return answer_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void ApplyTheme() override;

 private:
  QWidget* MakeRow(const DiskOptionViewModel& option);

  QListWidget* disk_list_;
  DialogButton* cancel_button_;
  DialogButton* open_button_;
  std::vector<DiskOptionViewModel> options_;
  std::vector<ProportionBar*> bars_;
  std::optional<std::string> answer_;
};

}  // namespace tamsek
