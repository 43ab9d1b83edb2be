#include "Dialogs/ConfirmDeleteDialog.h"

#include <QBoxLayout>
#include <QGridLayout>

#include "Dialogs/DialogButton.h"
#include "Dialogs/WrappedText.h"
#include "Services/DeleteQuestion.h"

namespace tamsek {
namespace {

constexpr int kWidth = 440;

}  // namespace

// The child widgets are created in the initialiser list because the body styles, places and
// connects them. Qt's parent ownership frees them with the dialog.
ConfirmDeleteDialog::ConfirmDeleteDialog(const ThemeResources& theme, QWidget* owner)
    : DialogFrame(theme, owner, QString::fromUtf16(kTitle), kWidth, std::nullopt),
      message_text_(new WrappedText(false, this)),
      cancel_button_(MakeButton(QStringLiteral("Cancel"), QStringLiteral("CancelButton"))),
      delete_button_(
          MakeButton(QStringLiteral("Permanently delete"), QStringLiteral("DeleteButton"))) {
  message_text_->setObjectName(QStringLiteral("MessageText"));
  Style(*message_text_, kMessageLook);
  Content().addWidget(message_text_, 0, 0);
  Content().addLayout(ButtonStack({cancel_button_, delete_button_}, Qt::AlignRight, 12), 1, 0);
  connect(cancel_button_, &QPushButton::clicked, this, &QDialog::reject);
  connect(delete_button_, &QPushButton::clicked, this, [this] {
    // Stored before accept, so code that reacts to the dialog finishing already sees the answer.
    // Cancel leaves it at its initial false.
    answer_ = true;
    accept();
  });
}

void ConfirmDeleteDialog::Configure(const QString& name, int64_t size_bytes,
                                    std::optional<int64_t> item_count) {
  message_text_->SetText(DeleteQuestion(name, size_bytes, item_count));
  SetInitialFocus(cancel_button_);
}

}  // namespace tamsek
