#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "DialogTestSupport.h"
#include "Dialogs/DialogButton.h"
#include "Dialogs/QtDialogService.h"
#include "Dialogs/SettingsDialog.h"
#include "ViewModels/SettingsViewModel.h"
#include "support/ui/QStringPrinter.h"

namespace tamsek::testing {
namespace {

template <typename T>
T* Child(QWidget& dialog, const char* name) {
  T* child = dialog.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

class SettingsDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    settings_.WorkerCountOverride = std::nullopt;
  }

  // A view model over the fixture's theme manager, saving into saved_ and reporting into
  // errors_; `failing_theme` fails to apply.
  std::unique_ptr<SettingsViewModel> MakeViewModel(const QString& failing_theme = {},
                                                   bool can_import = false) {
    auto apply = [this, failing_theme](const QString& name) -> std::optional<QString> {
      if (name == failing_theme) return QStringLiteral("broken file");
      QString error;
      if (!manager_->TryApplyTheme(name, &error)) return error;
      ApplyLook();
      return std::nullopt;
    };
    auto density = [this](DensityPreset preset) -> std::optional<QString> {
      manager_->SetDensity(preset);
      QString error;
      const QString name = manager_->CurrentThemeName().isEmpty() ? QStringLiteral("Dark")
                                                                  : manager_->CurrentThemeName();
      if (!manager_->TryApplyTheme(name, &error)) return error;
      return std::nullopt;
    };
    auto show_error = [this](QString title, QString message) -> QCoro::Task<> {
      errors_.append(title + QStringLiteral(": ") + message);
      co_return;
    };
    SettingsViewModel::PickThemeFile picker;
    SettingsViewModel::ImportTheme importer;
    if (can_import) {
      picker = []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
      importer = [](const QString&) { return SettingsViewModel::ImportResult{}; };
    }
    return std::make_unique<SettingsViewModel>(
        settings_, manager_->EnumerateThemes(), apply,
        [this](const UserConfig& saved) { saved_.push_back(saved); }, show_error, density, picker,
        importer);
  }

  // The dialog over the view model, shown.
  std::unique_ptr<SettingsDialog> Show(SettingsViewModel& view_model) {
    auto dialog = std::make_unique<SettingsDialog>(resources_, owner_.get());
    dialog->SetDataContext(&view_model);
    dialog->show();
    return dialog;
  }

  UserConfig settings_;
  std::vector<UserConfig> saved_;
  QStringList errors_;
};

TEST_F(SettingsDialogTest, ControlsShowTheViewModel) {
  settings_.ThemeName = QStringLiteral("solarizeddark");
  settings_.DensityPreset = QStringLiteral("Compact");
  settings_.WorkerCountOverride = 6;
  settings_.FollowSymlinks = true;
  settings_.CrossFilesystemBoundaries = false;
  const auto view_model = MakeViewModel();
  const auto shown = Show(*view_model);
  SettingsDialog& dialog = *shown;
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Settings"));
  EXPECT_EQ(dialog.width(), 440);
  auto* themes = Child<QComboBox>(dialog, "ThemeCombo");
  QStringList names;
  for (int i = 0; i < themes->count(); ++i) names.append(themes->itemText(i));
  EXPECT_EQ(names,
            QStringList({QStringLiteral("Dark"), QStringLiteral("Light"),
                         QStringLiteral("Solarized Dark"), QStringLiteral("Solarized Light")}));
  EXPECT_EQ(themes->currentText(), QStringLiteral("Solarized Dark"));
  auto* density = Child<QComboBox>(dialog, "DensityCombo");
  EXPECT_EQ(density->count(), 3);
  EXPECT_EQ(density->currentText(), QStringLiteral("Compact"));
  EXPECT_EQ(Child<QLineEdit>(dialog, "WorkerCountBox")->text(), QStringLiteral("6"));
  EXPECT_EQ(Child<QLineEdit>(dialog, "WorkerCountBox")->placeholderText(), QStringLiteral("auto"));
  EXPECT_TRUE(Child<QCheckBox>(dialog, "FollowSymlinksCheck")->isChecked());
  EXPECT_FALSE(Child<QCheckBox>(dialog, "CrossFsCheck")->isChecked());
  auto* import = Child<QPushButton>(dialog, "ImportThemeButton");
  EXPECT_EQ(import->text(), QStringLiteral("Import\u2026"));
  EXPECT_EQ(import->toolTip(),
            QStringLiteral("Import a theme file (.axaml) into your themes folder"));
  EXPECT_FALSE(import->isEnabled());
  auto* close = Child<QPushButton>(dialog, "CloseButton");
  EXPECT_TRUE(close->isDefault());
  EXPECT_TRUE(saved_.empty());
}

TEST_F(SettingsDialogTest, Pictures) {
  settings_.WorkerCountOverride = std::nullopt;
  const auto view_model = MakeViewModel({}, true);
  const auto shown = Show(*view_model);
  SettingsDialog& dialog = *shown;
  SavePicture(dialog, QStringLiteral("settings-dark"));
  Child<QComboBox>(dialog, "ThemeCombo")->setCurrentIndex(1);
  SavePicture(dialog, QStringLiteral("settings-light"));
  Child<QComboBox>(dialog, "DensityCombo")->setCurrentIndex(2);
  SavePicture(dialog, QStringLiteral("settings-light-spacious"));
}

// Keys go to the dialog itself until the user picks a control, so an arrow key pressed at once
// applies and saves nothing.
TEST_F(SettingsDialogTest, OpensWithTheFocusOnNoControl) {
  const auto view_model = MakeViewModel();
  const auto shown = Show(*view_model);
  SettingsDialog& dialog = *shown;
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  SavePicture(dialog, QStringLiteral("settings-opened"));
  EXPECT_EQ(QApplication::focusWidget(), &dialog);
  QTest::keyClick(dialog.windowHandle(), Qt::Key_Down);
  EXPECT_EQ(Child<QComboBox>(dialog, "ThemeCombo")->currentText(), QStringLiteral("Dark"));
  EXPECT_TRUE(saved_.empty());
  QTest::keyClick(dialog.windowHandle(), Qt::Key_Escape);
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(SettingsDialogTest, ChoosingAThemeAppliesItAndRestylesTheDialog) {
  const auto view_model = MakeViewModel();
  const auto shown = Show(*view_model);
  SettingsDialog& dialog = *shown;
  auto* themes = Child<QComboBox>(dialog, "ThemeCombo");
  QTest::keyClick(themes, Qt::Key_Down);
  ASSERT_TRUE(view_model->SelectedTheme());
  EXPECT_EQ(view_model->SelectedTheme()->Name, QStringLiteral("Light"));
  EXPECT_EQ(manager_->CurrentThemeName(), QStringLiteral("Light"));
  ASSERT_EQ(saved_.size(), 1u);
  EXPECT_EQ(saved_.back().ThemeName, QStringLiteral("Light"));
  // The frame's border takes the new theme's colour.
  EXPECT_EQ(dialog.grab().toImage().pixelColor(0, dialog.height() / 2), QColor(0xd0d0d0));
}

TEST_F(SettingsDialogTest, AFailedApplyShowsTheOldChoiceAgain) {
  const auto view_model = MakeViewModel(QStringLiteral("Light"));
  const auto shown = Show(*view_model);
  SettingsDialog& dialog = *shown;
  auto* themes = Child<QComboBox>(dialog, "ThemeCombo");
  themes->setCurrentIndex(1);
  EXPECT_EQ(themes->currentText(), QStringLiteral("Dark"));
  EXPECT_EQ(errors_, QStringList({QStringLiteral("Couldn't apply theme: broken file")}));
  EXPECT_TRUE(saved_.empty());
}

TEST_F(SettingsDialogTest, ADensityChangePadsCloseAnew) {
  const auto view_model = MakeViewModel();
  const auto shown = Show(*view_model);
  SettingsDialog& dialog = *shown;
  auto* close = Child<DialogButton>(dialog, "CloseButton");
  const QSize comfortable = close->sizeHint();
  const int height = dialog.height();
  Child<QComboBox>(dialog, "DensityCombo")->setCurrentIndex(2);
  EXPECT_EQ(view_model->SelectedDensity(), DensityPreset::Spacious);
  EXPECT_EQ(saved_.back().DensityPreset, QStringLiteral("Spacious"));
  EXPECT_GT(close->sizeHint().height(), comfortable.height());
  EXPECT_GT(close->sizeHint().width(), comfortable.width());
  QApplication::processEvents();
  EXPECT_EQ(close->size(), close->sizeHint());
  EXPECT_GT(dialog.height(), height);
}

TEST_F(SettingsDialogTest, WorkerCountTextGoesBothWays) {
  const auto view_model = MakeViewModel();
  const auto shown = Show(*view_model);
  SettingsDialog& dialog = *shown;
  auto* box = Child<QLineEdit>(dialog, "WorkerCountBox");
  QTest::keyClicks(box, QStringLiteral(" 8"));
  EXPECT_EQ(view_model->WorkerCountText(), QStringLiteral(" 8"));
  EXPECT_EQ(saved_.back().WorkerCountOverride, 8);
  box->clear();
  EXPECT_EQ(view_model->WorkerCountText(), QString());
  EXPECT_EQ(saved_.back().WorkerCountOverride, std::nullopt);
  view_model->SetWorkerCountText(QStringLiteral("3"));
  EXPECT_EQ(box->text(), QStringLiteral("3"));
}

TEST_F(SettingsDialogTest, ScanSwitchesGoBothWays) {
  const auto view_model = MakeViewModel();
  const auto shown = Show(*view_model);
  SettingsDialog& dialog = *shown;
  auto* follow = Child<QCheckBox>(dialog, "FollowSymlinksCheck");
  auto* cross = Child<QCheckBox>(dialog, "CrossFsCheck");
  QTest::mouseClick(follow, Qt::LeftButton, {}, QPoint(5, follow->height() / 2));
  EXPECT_TRUE(view_model->FollowSymlinks());
  EXPECT_TRUE(saved_.back().FollowSymlinks);
  view_model->SetCrossFilesystemBoundaries(false);
  EXPECT_FALSE(cross->isChecked());
}

TEST_F(SettingsDialogTest, ImportButtonFollowsItsCommand) {
  const auto view_model = MakeViewModel({}, true);
  SettingsDialog dialog(resources_, owner_.get());
  dialog.SetDataContext(view_model.get());
  EXPECT_TRUE(Child<QPushButton>(dialog, "ImportThemeButton")->isEnabled());
}

TEST_F(SettingsDialogTest, CloseEnterAndEscapeCloseWithoutSaving) {
  const auto view_model = MakeViewModel();
  for (int way = 0; way < 3; ++way) {
    QtDialogService service(owner_.get(), resources_);
    auto task = service.ShowSettingsAsync(view_model.get());
    auto* dialog = OpenDialog<SettingsDialog>();
    ASSERT_NE(dialog, nullptr);
    if (way == 0) QTest::mouseClick(Child<QPushButton>(*dialog, "CloseButton"), Qt::LeftButton);
    if (way == 1) PressKey(*dialog, Qt::Key_Return);
    if (way == 2) PressKey(*dialog, Qt::Key_Escape);
    Finish(task);
    EXPECT_EQ(OpenDialog<SettingsDialog>(), nullptr) << way;
  }
  EXPECT_TRUE(saved_.empty());
}

class ThemeFilePickerTest : public DialogTest {};

TEST_F(ThemeFilePickerTest, AnswersThePickedLocalFile) {
  const QString path = user_themes_->filePath(QStringLiteral("Mine.axaml"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  QtDialogService service(owner_.get(), resources_);
  auto task = service.PickThemeFileAsync();
  auto* picker = OpenDialog<QFileDialog>();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->windowTitle(), QStringLiteral("Import Tamsek theme"));
  EXPECT_EQ(picker->nameFilters(), QStringList({QStringLiteral("Tamsek theme (*.axaml)"),
                                                QStringLiteral("All files (*)")}));
  EXPECT_EQ(picker->fileMode(), QFileDialog::ExistingFile);
  picker->setDirectory(user_themes_->path());
  picker->selectFile(path);
  QMetaObject::invokeMethod(picker, "accept");
  EXPECT_EQ(Finish(task), path);
}

TEST_F(ThemeFilePickerTest, CancellingAnswersNone) {
  QtDialogService service(owner_.get(), resources_);
  auto task = service.PickThemeFileAsync();
  auto* picker = OpenDialog<QFileDialog>();
  ASSERT_NE(picker, nullptr);
  picker->reject();
  EXPECT_EQ(Finish(task), std::nullopt);
}

}  // namespace
}  // namespace tamsek::testing
