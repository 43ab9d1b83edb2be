#include "Dialogs/SelectMountsDialog.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QScrollArea>

#include "Dialogs/DialogButton.h"
#include "Dialogs/MountRowTexts.h"
#include "Dialogs/WrappedText.h"
#include "Theming/ThemeKeys.h"

namespace tamsek {
namespace {

constexpr int kWidth = 520;
constexpr int kHeight = 380;

}  // namespace

SelectMountsDialog::SelectMountsDialog(const ThemeResources& theme, QWidget* owner)
    : DialogFrame(theme, owner, QString::fromUtf16(kTitle), kWidth, kHeight),
      header_text_(new WrappedText(false, this)),
      rows_items_(new QWidget),
      rows_layout_(new QVBoxLayout(rows_items_)),
      select_all_button_(MakeButton(QStringLiteral("Select all"), QStringLiteral("SelectAllButton"),
                                    ThemeKeys::kDensityPaddingButton)),
      select_none_button_(MakeButton(QStringLiteral("Select none"),
                                     QStringLiteral("SelectNoneButton"),
                                     ThemeKeys::kDensityPaddingButton)),
      cancel_button_(MakeButton(QStringLiteral("Cancel"), QStringLiteral("CancelButton"))),
      start_button_(MakeButton(QStringLiteral("Start scan"), QStringLiteral("StartButton"))) {
  header_text_->setObjectName(QStringLiteral("HeaderText"));
  Style(*header_text_, kMessageLook);
  rows_items_->setObjectName(QStringLiteral("RowsItems"));
  rows_layout_->setContentsMargins(0, 0, 0, 0);
  rows_layout_->setSpacing(0);
  rows_layout_->addStretch(1);
  auto* scroller = new QScrollArea(this);
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroller->setWidgetResizable(true);
  scroller->setWidget(rows_items_);
  start_button_->setDefault(true);

  Content().addLayout(WithMargins(header_text_, {0, 0, 0, 12}), 0, 0);
  Content().addWidget(scroller, 1, 0);
  Content().setRowStretch(1, 1);
  Content().addLayout(ButtonStack({select_all_button_, select_none_button_}, Qt::AlignLeft, 12), 2,
                      0);
  Content().addLayout(ButtonStack({cancel_button_, start_button_}, Qt::AlignRight, 12), 3, 0);

  connect(select_all_button_, &QPushButton::clicked, this, [this] { SetAll(true); });
  connect(select_none_button_, &QPushButton::clicked, this, [this] { SetAll(false); });
  connect(cancel_button_, &QPushButton::clicked, this, &QDialog::reject);
  connect(start_button_, &QPushButton::clicked, this, &SelectMountsDialog::StartScan);
}

QString SelectMountsDialog::HeaderFor(size_t mount_count) {
  return QStringLiteral("The folder you selected contains ") + QString::number(mount_count) +
         QStringLiteral(" mounted filesystem(s). ") +
         QStringLiteral("Choose which to include in the scan:");
}

void SelectMountsDialog::Configure(const std::vector<MountInfo>& mounts) {
  header_text_->SetText(HeaderFor(mounts.size()));
  // The old widgets go before the view models that their connections refer to.
  qDeleteAll(row_widgets_);
  row_widgets_.clear();
  rows_.clear();
  for (const MountInfo& mount : mounts) {
    // Held by pointer so that its address stays the same while rows_ grows; the tick box's
    // connections keep that address.
    auto row = std::make_unique<MountSelectionRowViewModel>(mount);
    row->SetIsChecked(!mount.IsNetworkMount);
    row_widgets_.push_back(MakeRow(*row));
    // Goes in before the stretch, which stays last: with one row present the count is 2, so the
    // next row goes in at 1.
    rows_layout_->insertWidget(rows_layout_->count() - 1, row_widgets_.back());
    rows_.push_back(std::move(row));
  }
  SetInitialFocus(cancel_button_);
}

QWidget* SelectMountsDialog::MakeRow(MountSelectionRowViewModel& row) {
  auto* widget = new QWidget(rows_items_);
  auto* grid = new QGridLayout(widget);
  grid->setContentsMargins(0, 3, 0, 3);
  grid->setSpacing(0);
  grid->setColumnStretch(2, 1);

  auto* check = new QCheckBox(widget);
  // Set before the connections below, so that the starting state is not written back to the row.
  check->setChecked(row.IsChecked());
  check->setAccessibleName(row.DisplayPath());
  grid->addLayout(WithMargins(check, {0, 0, 8, 0}, Qt::AlignVCenter), 0, 0);
  connect(check, &QCheckBox::toggled, &row, &MountSelectionRowViewModel::SetIsChecked);
  // The two connections cannot loop for ever: QCheckBox sends toggled only when its state changes,
  // so setting the state it already has ends the round.
  connect(&row, &ViewModelBase::PropertyChanged, check, [check, &row](const QString& name) {
    if (name == MountSelectionRowViewModel::Property::kIsChecked)
      check->setChecked(row.IsChecked());
  });

  AddMountTexts(*this, *grid, 1, row.DisplayPath(), row.HasLabel() ? row.Label() : std::nullopt,
                row.MetaLabel());
  return widget;
}

// Changes the view models and not the boxes, which follow through the connection made in MakeRow.
void SelectMountsDialog::SetAll(bool checked) {
  for (const auto& row : rows_) row->SetIsChecked(checked);
}

void SelectMountsDialog::StartScan() {
  // With /a, /b and /c listed and only /b unticked, the answer is just /b.
  std::vector<std::string> left_out;
  for (const auto& row : rows_) {
    if (!row->IsChecked()) left_out.push_back(row->Path());
  }
  // Set before accept(), since closing can resume the code that waits for the dialog and then
  // reads Answer().
  answer_ = std::move(left_out);
  accept();
}

}  // namespace tamsek
