#include "Dialogs/PickDiskDialog.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QListWidget>

#include "Controls/ProportionBar.h"
#include "Dialogs/DialogButton.h"
#include "Dialogs/ListSelectionLook.h"
#include "Dialogs/MountRowTexts.h"
#include "Dialogs/WrappedText.h"
#include "Theming/ThemeResources.h"

namespace tamsek {
namespace {

constexpr int kWidth = 520;
constexpr int kHeight = 380;
constexpr int kBarHeight = 10;
// The room around a row's content inside its list item.
constexpr QMargins kRowPadding(12, 9, 12, 12);

// A list stretches its rows to the widest row's width or its own, whichever is more. Rows that
// ask only for what they cannot do without take the list's width, and their long paths give way
// to the summaries; the list scrolls sideways only when it is narrower than that.
QSize RowSizeHint(const QWidget& row) {
  return {row.minimumSizeHint().width(), row.sizeHint().height()};
}

}  // namespace

PickDiskDialog::PickDiskDialog(const ThemeResources& theme, QWidget* owner)
    : DialogFrame(theme, owner, QString::fromUtf16(kTitle), kWidth, kHeight),
      disk_list_(new QListWidget(this)),
      cancel_button_(MakeButton(QStringLiteral("Cancel"), QStringLiteral("CancelButton"))),
      open_button_(MakeButton(QStringLiteral("Open"), QStringLiteral("OpenButton"))) {
  auto* prompt = new WrappedText(false, this);
  prompt->SetText(QString::fromUtf16(kPrompt));
  Style(*prompt, kMessageLook);
  disk_list_->setObjectName(QStringLiteral("DiskList"));
  disk_list_->setSelectionMode(QAbstractItemView::SingleSelection);
  disk_list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  // Key presses arrive at the list itself but mouse events at its viewport, so both are watched.
  disk_list_->installEventFilter(this);
  disk_list_->viewport()->installEventFilter(this);
  open_button_->setDefault(true);

  Content().addLayout(WithMargins(prompt, {0, 0, 0, 12}), 0, 0);
  Content().addWidget(disk_list_, 1, 0);
  // The dialog's height is fixed, so the list takes what the prompt and the buttons leave, and
  // scrolls when its rows need more.
  Content().setRowStretch(1, 1);
  Content().addLayout(ButtonStack({cancel_button_, open_button_}, Qt::AlignRight, 12), 2, 0);

  connect(cancel_button_, &QPushButton::clicked, this, &QDialog::reject);
  connect(open_button_, &QPushButton::clicked, this, &PickDiskDialog::CommitSelection);
  // This runs ApplyTheme at once, so the list must exist by now; it is still empty, and there are
  // no bars to colour.
  ApplyThemeNowAndOnChange();
}

void PickDiskDialog::Configure(const std::vector<MountInfo>& mounts) {
  disk_list_->clear();
  bars_.clear();
  options_.clear();
  options_.reserve(mounts.size());
  for (const MountInfo& mount : mounts) options_.emplace_back(mount);
  for (const DiskOptionViewModel& option : options_) {
    auto* item = new QListWidgetItem(disk_list_);
    QWidget* row = MakeRow(option);
    item->setSizeHint(RowSizeHint(*row));
    disk_list_->setItemWidget(item, row);
  }
  if (!options_.empty()) disk_list_->setCurrentRow(0);
  ApplyTheme();
  SetInitialFocus(disk_list_);
}

void PickDiskDialog::CommitSelection() {
  const QList<QListWidgetItem*> selected = disk_list_->selectedItems();
  if (selected.isEmpty()) return;
  const auto index = static_cast<size_t>(disk_list_->row(selected.first()));
  if (index >= options_.size()) return;
  // Set before accept, so that a slot on the dialog's finish can already read the answer.
  answer_ = options_[index].Path();
  accept();
}

QWidget* PickDiskDialog::MakeRow(const DiskOptionViewModel& option) {
  // The row has no parent until setItemWidget hands it to the list.
  auto* row = new QWidget;
  // Clicks and keys belong to the list, which selects the row under them.
  row->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* grid = new QGridLayout(row);
  grid->setContentsMargins(kRowPadding);
  grid->setSpacing(0);
  // The label's column takes the spare width, which pushes the summary to the right edge.
  grid->setColumnStretch(1, 1);

  AddMountTexts(*this, *grid, 0, option.DisplayPath(),
                option.HasLabel() ? option.Label() : std::nullopt, option.MetaLabel());
  if (option.HasCapacity()) {
    auto* bar = new ProportionBar(row);
    bar->setFixedHeight(kBarHeight);
    bar->SetPercent(option.UsedPercent());
    // The row owns the bar; this pointer only lets ApplyTheme colour it.
    bars_.push_back(bar);
    // The bar lies under the texts and spans all three of their columns.
    grid->addLayout(WithMargins(bar, {0, 4, 0, 0}), 1, 0, 1, 3);
  }
  return row;
}

bool PickDiskDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == disk_list_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      CommitSelection();
      // Enter is consumed even when nothing was selected, so it does not go on to the frame and
      // its default button.
      return true;
    }
  }
  // The position of the click is not read: the row selected at that moment counts.
  if (watched == disk_list_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    CommitSelection();
    return true;
  }
  return DialogFrame::eventFilter(watched, event);
}

void PickDiskDialog::ApplyTheme() {
  ApplyListSelectionLook(*disk_list_, Theme());
  const auto fill = Theme().Get<SolidColorBrush>(QStringLiteral("BrushAccent"));
  const auto track = Theme().Get<SolidColorBrush>(QStringLiteral("BrushProportionTrack"));
  for (ProportionBar* bar : bars_) {
    bar->SetFillBrush(fill ? QBrush(fill->Color) : ProportionBar::DefaultFillBrush());
    bar->SetTrackBrush(track ? QBrush(track->Color) : ProportionBar::DefaultTrackBrush());
  }
  // Fonts may have changed: the rows ask for their new heights.
  for (int i = 0; i < disk_list_->count(); ++i) {
    QListWidgetItem* item = disk_list_->item(i);
    if (QWidget* row = disk_list_->itemWidget(item)) item->setSizeHint(RowSizeHint(*row));
  }
}

}  // namespace tamsek
