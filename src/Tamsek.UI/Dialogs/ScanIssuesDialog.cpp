/*
 * Shows the scan's failures in a list where one row at a time, the current one, has an open editor
 * over its path. The list's current-row signal drives EditCurrent, which moves that editor along,
 * and a theme change uses the same method to make it anew. Configure supplies header and rows;
 * copying takes its text from the view model, not from the list.
 */
#include "Dialogs/ScanIssuesDialog.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QListView>

#include "Dialogs/DialogButton.h"
#include "Dialogs/ListSelectionLook.h"
#include "Dialogs/ScanIssueDelegate.h"
#include "Dialogs/WrappedText.h"
#include "Theming/ThemeResources.h"
#include "ViewModels/ScanIssueListModel.h"
#include "ViewModels/ScanIssuesViewModel.h"

namespace tamsek {
namespace {

constexpr int kWidth = 560;
constexpr int kHeight = 420;
// Rows are measured in batches between events, so a long list opens at once.
constexpr int kLayoutBatch = 2000;

}  // namespace

ScanIssuesDialog::ScanIssuesDialog(const ThemeResources& theme, QWidget* owner)
    : DialogFrame(theme, owner, QString::fromUtf16(kTitle), kWidth, kHeight),
      header_text_(new WrappedText(false, this)),
      rows_items_(new QListView(this)),
      model_(new ScanIssueListModel(this)),
      delegate_(new ScanIssueDelegate(*rows_items_)),
      copy_all_button_(MakeButton(QStringLiteral("Copy all"), QStringLiteral("CopyAllButton"))),
      close_button_(MakeButton(QStringLiteral("Close"), QStringLiteral("CloseButton"))) {
  header_text_->setObjectName(QStringLiteral("HeaderText"));
  Style(*header_text_, kMessageLook);
  rows_items_->setObjectName(QStringLiteral("RowsItems"));
  rows_items_->setModel(model_);
  rows_items_->setItemDelegate(delegate_);
  rows_items_->setFrameShape(QFrame::NoFrame);
  rows_items_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Clicks and keys do not open an editor; EditCurrent does it in code.
  rows_items_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  rows_items_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  rows_items_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  rows_items_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  // Row heights depend on the width at which paths wrap, so a resize has to lay the rows out
  // again.
  rows_items_->setResizeMode(QListView::Adjust);
  rows_items_->setLayoutMode(QListView::Batched);
  rows_items_->setBatchSize(kLayoutBatch);
  // The list shows on the dialog's own background, as the Part's plain items list does.
  rows_items_->viewport()->setAutoFillBackground(false);
  close_button_->setDefault(true);

  Content().addLayout(WithMargins(header_text_, {0, 0, 0, 12}), 0, 0);
  Content().addWidget(rows_items_, 1, 0);
  Content().setRowStretch(1, 1);
  Content().addLayout(ActionAndCloseRow(copy_all_button_, close_button_), 2, 0);

  // Must come after setModel, which creates the selection model this connects to.
  connect(rows_items_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &ScanIssuesDialog::EditCurrent);
  connect(close_button_, &QPushButton::clicked, this, &QDialog::accept);
  // The task is dropped here: a QCoro::Task starts at once and runs on without its holder.
  connect(copy_all_button_, &QPushButton::clicked, this, [this] { CopyAllAsync(); });
  ApplyThemeNowAndOnChange();
}

void ScanIssuesDialog::Configure(const ScanIssuesViewModel* view_model, IClipboard* clipboard) {
  view_model_ = view_model;
  clipboard_.Use(clipboard);
  // A null view model leaves the header and rows as they are, and CopyAllAsync then does nothing.
  if (view_model != nullptr) {
    header_text_->SetText(view_model->HeaderText());
    model_->SetRows(&view_model->Rows());
  }
  SetInitialFocus(close_button_);
}

QCoro::Task<> ScanIssuesDialog::CopyAllAsync() {
  if (view_model_ == nullptr) co_return;
  co_await clipboard_.Get().SetTextAsync(view_model_->BuildCopyText());
}

void ScanIssuesDialog::ApplyTheme() {
  ApplyListSelectionLook(*rows_items_, Theme());
  delegate_->SetPathFont(FontFor(kPathLook));
  // The open editor takes the new font too.
  const QModelIndex current = rows_items_->currentIndex();
  // Closing and opening the same row makes a new editor, which takes the font set above; without a
  // current row nothing happens.
  EditCurrent(current, current);
}

void ScanIssuesDialog::EditCurrent(const QModelIndex& current, const QModelIndex& previous) {
  // Closed first, so the editors do not pile up: going from row 4 to row 5 closes the one on 4 and
  // opens one on 5.
  if (previous.isValid()) rows_items_->closePersistentEditor(previous);
  if (current.isValid()) rows_items_->openPersistentEditor(current);
}

}  // namespace tamsek
