#pragma once

#include "Dialogs/DialogFrame.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace tamsek {

class DialogButton;
class SettingsViewModel;

// The settings window: theme (with import), density, worker threads and the two scan options,
// each control bound both ways to the settings view model, which applies and saves every change
// at once. Closing applies nothing; "Close", Enter and Escape close it.
class SettingsDialog final : public DialogFrame {
  Q_OBJECT

 public:
  static constexpr char16_t kTitle[] = u"Settings";

  explicit SettingsDialog(const ThemeResources& theme, QWidget* owner = nullptr);

  // Binds the controls to the view model, which must outlive the dialog. Called once, before
  // the dialog is shown.
  void SetDataContext(SettingsViewModel* view_model);

 private:
  void OnPropertyChanged(const QString& name);
  void ShowThemes();
  void ShowSelectedTheme();
  void ShowSelectedDensity();
  void ShowWorkerCount();
  void OnThemeChosen(int index);
  void OnDensityChosen(int index);

  QComboBox* theme_combo_;
  QPushButton* import_theme_button_;
  QComboBox* density_combo_;
  QLineEdit* worker_count_box_;
  QCheckBox* follow_symlinks_check_;
  QCheckBox* cross_fs_check_;
  DialogButton* close_button_;
  SettingsViewModel* view_model_ = nullptr;
  // Set while the controls are brought in line with the view model, so that doing so is not
  // taken for a choice of the user.
  bool showing_ = false;
};

}  // namespace tamsek
