#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <optional>
#include <string>

#include "Adapters/QtClipboard.h"
#include "Adapters/QtFolderPicker.h"

namespace tamsek {
namespace {

QFileDialog* OpenDialog() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) {
      return dialog;
    }
  }
  return nullptr;
}

TEST(QtClipboardTest, PutsThePlainTextOnTheClipboard) {
  QtClipboard clipboard;
  QCoro::waitFor(clipboard.SetTextAsync(QStringLiteral("/data/ünïcode file")));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("/data/ünïcode file"));
}

class QtFolderPickerTest : public ::testing::Test {
 protected:
  // Starts the picker, then lets `answer` act on its dialog once it shows.
  std::optional<std::string> Pick(const std::function<void(QFileDialog&)>& answer) {
    QtFolderPicker picker(&window_);
    QCoro::Task<std::optional<std::string>> picking = picker.PickAsync();
    QFileDialog* dialog = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&dialog] { return (dialog = OpenDialog()) != nullptr; }, 10000));
    if (dialog == nullptr) return std::nullopt;
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Select a folder to scan"));
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    EXPECT_TRUE(dialog->testOption(QFileDialog::ShowDirsOnly));
    EXPECT_TRUE(dialog->isModal());
    answer(*dialog);
    return QCoro::waitFor(std::move(picking));
  }

  QWidget window_;
};

TEST_F(QtFolderPickerTest, CancellingAnswersNone) {
  EXPECT_EQ(Pick([](QFileDialog& dialog) { dialog.reject(); }), std::nullopt);
}

TEST_F(QtFolderPickerTest, AChosenFolderAnswersItsLocalPathBytes) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::optional<std::string> picked = Pick([&folder](QFileDialog& dialog) {
    dialog.setDirectory(folder.path());
    dialog.selectFile(folder.path());
    static_cast<QDialog&>(dialog).accept();  // QFileDialog hides it
  });
  ASSERT_TRUE(picked.has_value());
  EXPECT_EQ(QDir(QFile::decodeName(QByteArray::fromStdString(*picked))).canonicalPath(),
            QDir(folder.path()).canonicalPath());
}

}  // namespace
}  // namespace tamsek
