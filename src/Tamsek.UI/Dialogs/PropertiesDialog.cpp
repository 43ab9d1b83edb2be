#include "Dialogs/PropertiesDialog.h"

#include <QBoxLayout>
#include <QGridLayout>

#include "Dialogs/DialogButton.h"
#include "Dialogs/WrappedText.h"
#include "Services/PropertiesViewModel.h"

namespace tamsek {
namespace {

constexpr int kWidth = 480;
constexpr int kLabelColumnWidth = 90;
constexpr QMargins kFieldMargins(0, 3, 0, 3);

// The values are row numbers in the grid, so their order is the order on screen.
enum FieldRow { kKindRow, kPathRow, kSizeRow, kContentsRow, kModifiedRow, kAttributesRow };

}  // namespace

// Members are initialized in the order of their declaration. The grid comes first because AddField
// adds to it, and the three Contents pointers come before the fields because their null
// initializers would otherwise wipe out what AddField stored.
PropertiesDialog::PropertiesDialog(const ThemeResources& theme, QWidget* owner)
    : DialogFrame(theme, owner, QString::fromUtf16(kTitle), kWidth, std::nullopt),
      fields_(new QGridLayout),
      name_text_(new WrappedText(false, this)),
      kind_text_(AddField(kKindRow, QStringLiteral("Kind"), QStringLiteral("KindText"))),
      path_text_(AddField(kPathRow, QStringLiteral("Path"), QStringLiteral("PathText"), true)),
      size_text_(AddField(kSizeRow, QStringLiteral("Size"), QStringLiteral("SizeText"))),
      contents_text_(
          AddField(kContentsRow, QStringLiteral("Contents"), QStringLiteral("ContentsText"))),
      modified_text_(
          AddField(kModifiedRow, QStringLiteral("Modified"), QStringLiteral("ModifiedText"))),
      attributes_text_(
          AddField(kAttributesRow, QStringLiteral("Attributes"), QStringLiteral("AttributesText"))),
      copy_path_button_(MakeButton(QStringLiteral("Copy path"), QStringLiteral("CopyPathButton"))),
      close_button_(MakeButton(QStringLiteral("Close"), QStringLiteral("CloseButton"))) {
  name_text_->setObjectName(QStringLiteral("NameText"));
  Style(*name_text_, kHeadingLook);
  fields_->setContentsMargins(0, 12, 0, 0);
  fields_->setSpacing(0);
  fields_->setColumnMinimumWidth(0, kLabelColumnWidth);
  // The values get the width that is left: 480 - 2 * 20 for the margins - 90 for the labels = 350
  // units to wrap in.
  fields_->setColumnStretch(1, 1);
  close_button_->setDefault(true);

  Content().addWidget(name_text_, 0, 0);
  Content().addLayout(fields_, 1, 0);
  Content().addLayout(ActionAndCloseRow(copy_path_button_, close_button_), 2, 0);

  connect(close_button_, &QPushButton::clicked, this, &QDialog::accept);
  // A QCoro task starts at once and runs on when its handle is dropped, so the slot need not keep
  // it.
  connect(copy_path_button_, &QPushButton::clicked, this, [this] { CopyPathAsync(); });
}

WrappedText* PropertiesDialog::AddField(int row, const QString& label, const QString& object_name,
                                        bool selectable_path) {
  auto* label_text = new WrappedText(false, this);
  label_text->SetText(label);
  // The label column is fixed: its texts never widen it.
  label_text->setFixedWidth(kLabelColumnWidth);
  Style(*label_text, kSecondaryLook);
  auto* value = new WrappedText(selectable_path, this);
  value->setObjectName(object_name);
  if (selectable_path) Style(*value, kPathLook);
  QLayout* label_room = WithMargins(label_text, kFieldMargins);
  QLayout* value_room = WithMargins(value, kFieldMargins);
  fields_->addLayout(label_room, row, 0);
  fields_->addLayout(value_room, row, 1);
  // Configure can hide this row alone, so its label and the layouts that hold its margins are
  // remembered.
  if (row == kContentsRow) {
    label_text->setObjectName(QStringLiteral("ContentsLabel"));
    contents_label_ = label_text;
    contents_label_room_ = label_room;
    contents_text_room_ = value_room;
  }
  return value;
}

void PropertiesDialog::Configure(const PropertiesViewModel* view_model, IClipboard* clipboard) {
  view_model_ = view_model;
  clipboard_.Use(clipboard);
  // Without a view model the texts stay as they are, and a copy does nothing.
  if (view_model != nullptr) {
    name_text_->SetText(view_model->DisplayName());
    kind_text_->SetText(view_model->KindLabel());
    path_text_->SetText(view_model->DisplayFullPath());
    size_text_->SetText(view_model->SizeFormatted());
    const bool has_contents = view_model->HasItemCount();
    contents_label_->setVisible(has_contents);
    contents_text_->setVisible(has_contents);
    // Hiding the texts does not remove the margins around them: 3 above and 3 below would leave a
    // gap of 6 units. Both are set again for an item with contents, so one dialog can be
    // configured for a folder after a file.
    const QMargins room = has_contents ? kFieldMargins : QMargins();
    contents_label_room_->setContentsMargins(room);
    contents_text_room_->setContentsMargins(room);
    contents_text_->SetText(view_model->ItemCountFormatted());
    modified_text_->SetText(view_model->LastModifiedFormatted());
    attributes_text_->SetText(view_model->AttributesFormatted());
  }
  SetInitialFocus(close_button_);
}

QCoro::Task<> PropertiesDialog::CopyPathAsync() {
  if (view_model_ == nullptr) co_return;
  // The copied text is the same display path that the Path field shows.
  co_await clipboard_.Get().SetTextAsync(view_model_->DisplayFullPath());
}

}  // namespace tamsek
