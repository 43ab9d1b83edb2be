#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Dialogs/DialogFrame.h"
#include "ViewModels/MountSelectionRowViewModel.h"
#include "platform/MountInfo.h"

class QVBoxLayout;

namespace tamsek {

class DialogButton;
class WrappedText;

// Lists the volumes mounted below the folder to scan, each with a tick box (local mounts ticked,
// network mounts not), and answers the paths of the unticked ones in list order through
// "Start scan" (an empty list when all are ticked). "Cancel", Escape or any other closing
// answer none. The focus starts on "Cancel".
class SelectMountsDialog final : public DialogFrame {
  Q_OBJECT

 public:
  static constexpr char16_t kTitle[] = u"Mounted filesystems";

  explicit SelectMountsDialog(const ThemeResources& theme, QWidget* owner = nullptr);

  // Sets the header, makes one row per mount in the given order and focuses "Cancel".
  void Configure(const std::vector<MountInfo>& mounts);

  const std::vector<std::unique_ptr<MountSelectionRowViewModel>>& Rows() const { return rows_; }
  // The paths to leave out, once the dialog was closed through "Start scan".
  const std::optional<std::vector<std::string>>& Answer() const { return answer_; }

  // "The folder you selected contains 2 mounted filesystem(s). Choose which to include in the
  // scan:"
  static QString HeaderFor(size_t mount_count);

 private:
  QWidget* MakeRow(MountSelectionRowViewModel& row);
  void SetAll(bool checked);
  void StartScan();

  WrappedText* header_text_;
  QWidget* rows_items_;
  QVBoxLayout* rows_layout_;
  DialogButton* select_all_button_;
  DialogButton* select_none_button_;
  DialogButton* cancel_button_;
  DialogButton* start_button_;
  std::vector<std::unique_ptr<MountSelectionRowViewModel>> rows_;
  std::vector<QWidget*> row_widgets_;
  std::optional<std::vector<std::string>> answer_;
};

}  // namespace tamsek
