/*
 * Stacks one wrapped message over one button and leaves the height to the frame. The constructor
 * makes and connects the widgets, and Configure then supplies the title and message before the
 * dialog is shown.
 */
#include "Dialogs/ErrorDialog.h"

#include <QBoxLayout>
#include <QGridLayout>

#include "Dialogs/DialogButton.h"
#include "Dialogs/WrappedText.h"

namespace tamsek {
namespace {

constexpr int kWidth = 440;

}  // namespace

ErrorDialog::ErrorDialog(const ThemeResources& theme, QWidget* owner)
    : DialogFrame(theme, owner, QString(), kWidth, std::nullopt),
      message_text_(new WrappedText(false, this)),
      ok_button_(MakeButton(QStringLiteral("OK"), QStringLiteral("OkButton"))) {
  message_text_->setObjectName(QStringLiteral("MessageText"));
  Style(*message_text_, kMessageLook);
  ok_button_->setDefault(true);
  Content().addWidget(message_text_, 0, 0);
  Content().addLayout(ButtonStack({ok_button_}, Qt::AlignRight, 12), 1, 0);
  connect(ok_button_, &QPushButton::clicked, this, &QDialog::accept);
}

void ErrorDialog::Configure(const QString& title, const QString& message) {
  setWindowTitle(title);
  message_text_->SetText(message);
  // On a dialog already open this moves the focus back to the button at once.
  SetInitialFocus(ok_button_);
}

}  // namespace tamsek
