#include "Dialogs/MountRowTexts.h"

#include <QGridLayout>
#include <QLabel>

#include "Dialogs/DialogFrame.h"
#include "Dialogs/ElidedPathText.h"

namespace tamsek {

void AddMountTexts(DialogFrame& dialog, QGridLayout& grid, int first_column, const QString& path,
                   const std::optional<QString>& label, const QString& summary) {
  QWidget* row = grid.parentWidget();
  auto* path_text = new ElidedPathText(path, row);
  dialog.Style(*path_text, kPathLook);
  grid.addWidget(path_text, 0, first_column, Qt::AlignVCenter);
  if (label) {
    auto* label_text = new QLabel(*label, row);
    grid.addLayout(DialogFrame::WithMargins(label_text, {10, 0, 0, 0}, Qt::AlignVCenter), 0,
                   first_column + 1);
  }
  auto* summary_text = new QLabel(summary, row);
  dialog.Style(*summary_text, kSecondaryLook);
  grid.addLayout(DialogFrame::WithMargins(summary_text, {12, 0, 0, 0}, Qt::AlignVCenter), 0,
                 first_column + 2);
}

}  // namespace tamsek
