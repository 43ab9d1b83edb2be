#include <gtest/gtest.h>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "DialogTestSupport.h"
#include "Dialogs/ConfirmDeleteDialog.h"
#include "Dialogs/DialogButton.h"
#include "Dialogs/ErrorDialog.h"
#include "Dialogs/QtDialogService.h"
#include "Dialogs/WrappedText.h"
#include "support/ui/QStringPrinter.h"

namespace tamsek::testing {
namespace {

// The message without the marks that keep the name's writing direction to itself.
QString Plain(QString text) { return text.remove(u'\u2068').remove(u'\u2069'); }

QString MessageOf(const QDialog& dialog) {
  return dialog.findChild<WrappedText*>(QStringLiteral("MessageText"))->Text();
}

class ConfirmDeleteDialogTest : public DialogTest {
 protected:
  // Opens the confirm dialog through the service for a folder; the answer comes from `act`.
  template <typename Act>
  bool Answer(Act act) {
    QtDialogService service(owner_.get(), resources_);
    auto task = service.ConfirmDeleteAsync(QStringLiteral("photos"), 2048, 3);
    auto* dialog = OpenDialog<ConfirmDeleteDialog>();
    EXPECT_NE(dialog, nullptr);
    if (dialog == nullptr) return false;
    act(*dialog);
    return Finish(task);
  }
};

TEST_F(ConfirmDeleteDialogTest, FrameAndButtonsAreAsSpecified) {
  ConfirmDeleteDialog dialog(resources_, owner_.get());
  dialog.Configure(QStringLiteral("a.txt"), 0, std::nullopt);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Permanently delete?"));
  EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(dialog.width(), 440);
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
  auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("CancelButton"));
  auto* remove = dialog.findChild<QPushButton*>(QStringLiteral("DeleteButton"));
  ASSERT_NE(cancel, nullptr);
  ASSERT_NE(remove, nullptr);
  EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
  EXPECT_EQ(remove->text(), QStringLiteral("Permanently delete"));
  EXPECT_FALSE(cancel->isDefault());
  EXPECT_FALSE(remove->isDefault());
  EXPECT_EQ(dialog.focusWidget(), cancel);
  EXPECT_LT(cancel->geometry().right(), remove->geometry().left());
  EXPECT_EQ(remove->geometry().right(), dialog.width() - 21);
  EXPECT_EQ(Plain(MessageOf(dialog)),
            QStringLiteral("Permanently delete 'a.txt' (0.0 B)?\nThis cannot be undone."));
  SavePicture(dialog, QStringLiteral("confirm-delete-dark"));
  ApplyTheme(QStringLiteral("Light"));
  SavePicture(dialog, QStringLiteral("confirm-delete-light"));
}

TEST_F(ConfirmDeleteDialogTest, EnterRightAfterOpeningCancels) {
  EXPECT_FALSE(Answer([](QDialog& dialog) { PressKey(dialog, Qt::Key_Return); }));
}

TEST_F(ConfirmDeleteDialogTest, EscapeCancels) {
  EXPECT_FALSE(Answer([](QDialog& dialog) { PressKey(dialog, Qt::Key_Escape); }));
}

TEST_F(ConfirmDeleteDialogTest, EnterOnTheDeleteButtonDeletes) {
  EXPECT_TRUE(Answer([](QDialog& dialog) {
    dialog.findChild<QPushButton*>(QStringLiteral("DeleteButton"))->setFocus();
    PressKey(dialog, Qt::Key_Enter);
  }));
}

TEST_F(ConfirmDeleteDialogTest, ButtonsAnswer) {
  EXPECT_TRUE(Answer([](QDialog& dialog) {
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("DeleteButton")),
                      Qt::LeftButton);
  }));
  EXPECT_FALSE(Answer([](QDialog& dialog) {
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("CancelButton")),
                      Qt::LeftButton);
  }));
}

TEST_F(ConfirmDeleteDialogTest, ClosingOtherwiseAnswersFalse) {
  EXPECT_FALSE(Answer([](QDialog& dialog) { dialog.close(); }));
}

TEST_F(ConfirmDeleteDialogTest, OwnerGoingAwayAnswersFalse) {
  EXPECT_FALSE(Answer([this](QDialog&) { owner_.reset(); }));
}

TEST_F(ConfirmDeleteDialogTest, AwkwardNamesWrapInsideTheWidth) {
  ConfirmDeleteDialog dialog(resources_, owner_.get());
  const QString long_name = QString(300, u'x') + QStringLiteral(".bin");
  dialog.Configure(
      QStringLiteral("\u202Ereversed\u200F ") + long_name + QString::fromUtf8("\xEF\xBF\xBD"),
      123456789, 42);
  dialog.show();
  EXPECT_EQ(dialog.width(), 440);
  auto* message = dialog.findChild<WrappedText*>(QStringLiteral("MessageText"));
  EXPECT_LE(message->geometry().right(), 440 - 20);
  EXPECT_GE(message->height(), message->heightForWidth(message->width()));
  EXPECT_GT(dialog.height(), 150);
  SavePicture(dialog, QStringLiteral("confirm-delete-awkward-name"));
}

class ErrorDialogTest : public DialogTest {};

TEST_F(ErrorDialogTest, ShowsTheMessageAloneWithTheTitleOnTheWindow) {
  ErrorDialog dialog(resources_, owner_.get());
  dialog.Configure(QStringLiteral("Couldn't delete"), QStringLiteral("Access is denied."));
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Couldn't delete"));
  EXPECT_EQ(MessageOf(dialog), QStringLiteral("Access is denied."));
  auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("OkButton"));
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->text(), QStringLiteral("OK"));
  EXPECT_TRUE(ok->isDefault());
  EXPECT_EQ(dialog.focusWidget(), ok);
  EXPECT_EQ(dialog.width(), 440);
  SavePicture(dialog, QStringLiteral("error-dark"));
}

TEST_F(ErrorDialogTest, LongMessageMakesTheDialogTaller) {
  ErrorDialog short_dialog(resources_, owner_.get());
  short_dialog.Configure(QStringLiteral("Couldn't open file"), QStringLiteral("Short."));
  short_dialog.show();
  ErrorDialog long_dialog(resources_, owner_.get());
  QString message;
  for (int i = 0; i < 40; ++i) message += QStringLiteral("The operation failed again. ");
  long_dialog.Configure(QStringLiteral("Couldn't open file"), message);
  long_dialog.show();
  EXPECT_EQ(long_dialog.width(), 440);
  EXPECT_GT(long_dialog.height(), short_dialog.height() + 100);
  auto* text = long_dialog.findChild<WrappedText*>(QStringLiteral("MessageText"));
  EXPECT_GE(text->height(), text->heightForWidth(text->width()));
  SavePicture(long_dialog, QStringLiteral("error-long-message"));
}

TEST_F(ErrorDialogTest, StaysOnTheScreenOfAnOwnerAtItsEdge) {
  owner_->setGeometry(600, 450, 200, 150);
  ErrorDialog dialog(resources_, owner_.get());
  dialog.Configure(QStringLiteral("Couldn't open folder"), QStringLiteral("Gone."));
  dialog.show();
  const QRect screen = owner_->screen()->availableGeometry();
  EXPECT_TRUE(screen.contains(dialog.geometry())) << dialog.x() << "," << dialog.y();
}

TEST_F(ErrorDialogTest, EnterEscapeAndOkClose) {
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    QtDialogService service(owner_.get(), resources_);
    auto task = service.ShowErrorAsync(QStringLiteral("Fake scan"), QStringLiteral("Done."));
    auto* dialog = OpenDialog<ErrorDialog>();
    ASSERT_NE(dialog, nullptr);
    PressKey(*dialog, key);
    Finish(task);
    EXPECT_EQ(OpenDialog<ErrorDialog>(), nullptr);
  }
}

TEST_F(ErrorDialogTest, ThemeAppliedWhileOpenRestyles) {
  ErrorDialog dialog(resources_, owner_.get());
  dialog.Configure(QStringLiteral("t"), QStringLiteral("Message"));
  dialog.show();
  auto* ok = dialog.findChild<DialogButton*>(QStringLiteral("OkButton"));
  const int comfortable = ok->sizeHint().height();
  ApplyDensity(DensityPreset::Spacious);
  EXPECT_GT(ok->sizeHint().height(), comfortable);
  QApplication::processEvents();
  EXPECT_EQ(ok->height(), ok->sizeHint().height());
}

TEST_F(ErrorDialogTest, DialogsOneAfterAnotherAreDifferentWindows) {
  QtDialogService service(owner_.get(), resources_);
  auto first = service.ShowErrorAsync(QStringLiteral("a"), QStringLiteral("first"));
  ErrorDialog* opened = OpenDialog<ErrorDialog>();
  ASSERT_NE(opened, nullptr);
  QPointer<ErrorDialog> first_dialog = opened;
  // Window-modal over the owner, centred on it.
  const QWidget& owner = *owner_;
  EXPECT_EQ(opened->parentWidget(), &owner);
  EXPECT_EQ(opened->windowModality(), Qt::WindowModal);
  EXPECT_EQ(opened->geometry().center(), owner.geometry().center());
  PressKey(*first_dialog, Qt::Key_Return);
  Finish(first);
  auto second = service.ShowErrorAsync(QStringLiteral("b"), QStringLiteral("second"));
  auto* second_dialog = OpenDialog<ErrorDialog>();
  ASSERT_NE(second_dialog, nullptr);
  EXPECT_NE(second_dialog, first_dialog.data());
  EXPECT_EQ(MessageOf(*second_dialog), QStringLiteral("second"));
  PressKey(*second_dialog, Qt::Key_Escape);
  Finish(second);
}

}  // namespace
}  // namespace tamsek::testing
