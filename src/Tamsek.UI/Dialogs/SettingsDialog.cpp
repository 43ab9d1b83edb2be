#include "Dialogs/SettingsDialog.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <utility>

#include "Controls/CommandBinding.h"
#include "Dialogs/DialogButton.h"
#include "Theming/DensityPreset.h"
#include "ViewModels/SettingsViewModel.h"

namespace tamsek {
namespace {

constexpr int kWidth = 440;

using Property = SettingsViewModel::Property;

}  // namespace

SettingsDialog::SettingsDialog(const ThemeResources& theme, QWidget* owner)
    : DialogFrame(theme, owner, QString::fromUtf16(kTitle), kWidth, std::nullopt),
      theme_combo_(new QComboBox(this)),
      import_theme_button_(new QPushButton(QStringLiteral("Import\u2026"), this)),
      density_combo_(new QComboBox(this)),
      worker_count_box_(new QLineEdit(this)),
      follow_symlinks_check_(new QCheckBox(QStringLiteral("Follow symbolic links"), this)),
      cross_fs_check_(new QCheckBox(QStringLiteral("Cross filesystem boundaries"), this)),
      close_button_(MakeButton(QStringLiteral("Close"), QStringLiteral("CloseButton"))) {
  theme_combo_->setObjectName(QStringLiteral("ThemeCombo"));
  import_theme_button_->setObjectName(QStringLiteral("ImportThemeButton"));
  import_theme_button_->setToolTip(
      QStringLiteral("Import a theme file (.axaml) into your themes folder"));
  import_theme_button_->setAutoDefault(false);
  density_combo_->setObjectName(QStringLiteral("DensityCombo"));
  worker_count_box_->setObjectName(QStringLiteral("WorkerCountBox"));
  worker_count_box_->setPlaceholderText(QStringLiteral("auto"));
  follow_symlinks_check_->setObjectName(QStringLiteral("FollowSymlinksCheck"));
  cross_fs_check_->setObjectName(QStringLiteral("CrossFsCheck"));
  close_button_->setDefault(true);

  auto* heading = new QLabel(QString::fromUtf16(kTitle), this);
  Style(*heading, kHeadingLook);
  const auto field_label = [this](const char16_t* text) {
    return new QLabel(QString::fromUtf16(text), this);
  };
  auto* hint = new QLabel(QStringLiteral("Blank = automatic (one per processor)."), this);
  Style(*hint, kHintLook);
  auto* note = new QLabel(QStringLiteral("Scan settings take effect on the next scan."), this);
  Style(*note, kHintLook);

  auto* theme_row = new QHBoxLayout;
  theme_row->setContentsMargins(0, 0, 0, 12);
  theme_row->setSpacing(0);
  theme_row->addWidget(theme_combo_, 1);
  theme_row->addSpacing(8);
  theme_row->addWidget(import_theme_button_);

  QGridLayout& grid = Content();
  grid.setColumnStretch(1, 1);
  grid.addLayout(WithMargins(heading, {0, 0, 0, 16}), 0, 0, 1, 2);
  grid.addLayout(WithMargins(field_label(u"Theme"), {0, 0, 12, 12}, Qt::AlignVCenter), 1, 0);
  grid.addLayout(theme_row, 1, 1);
  grid.addLayout(WithMargins(field_label(u"Density"), {0, 0, 12, 12}, Qt::AlignVCenter), 2, 0);
  grid.addLayout(WithMargins(density_combo_, {0, 0, 0, 12}), 2, 1);
  grid.addLayout(WithMargins(field_label(u"Scan worker threads"), {0, 0, 12, 4}, Qt::AlignVCenter),
                 3, 0);
  grid.addLayout(WithMargins(worker_count_box_, {0, 0, 0, 4}), 3, 1);
  grid.addLayout(WithMargins(hint, {0, 0, 0, 12}), 4, 1);
  grid.addLayout(WithMargins(follow_symlinks_check_, {0, 0, 0, 4}), 5, 0, 1, 2);
  grid.addWidget(cross_fs_check_, 6, 0, 1, 2);
  grid.addLayout(WithMargins(note, {0, 12, 0, 0}), 7, 0, 1, 2);
  grid.addLayout(ButtonStack({close_button_}, Qt::AlignRight, 12), 8, 0, 1, 2);

  connect(close_button_, &QPushButton::clicked, this, &QDialog::accept);
  // The dialog itself holds the keyboard focus when it opens: on a combo box, the first arrow key
  // would apply and save another theme or density at once. Tab reaches the controls.
  SetInitialFocus(this);
}

void SettingsDialog::SetDataContext(SettingsViewModel* view_model) {
  view_model_ = view_model;
  // Without a view model the controls stay as they are and nothing is connected.
  if (view_model == nullptr) return;
  ShowThemes();
  density_combo_->clear();
  for (DensityPreset preset : view_model->DensityOptions()) {
    density_combo_->addItem(DensityPresetName(preset));
  }
  ShowSelectedDensity();
  ShowWorkerCount();
  // The check boxes have no showing_ guard: here they are not connected yet, and later setChecked
  // sends toggled only for a real change.
  follow_symlinks_check_->setChecked(view_model->FollowSymlinks());
  cross_fs_check_->setChecked(view_model->CrossFilesystemBoundaries());
  BindCommand(*import_theme_button_, view_model->ImportThemeCommand());

  // Connected after the controls are filled, so that showing the current values does not write
  // them back as if the user had chosen them.
  connect(view_model, &ViewModelBase::PropertyChanged, this, &SettingsDialog::OnPropertyChanged);
  connect(theme_combo_, &QComboBox::currentIndexChanged, this, &SettingsDialog::OnThemeChosen);
  connect(density_combo_, &QComboBox::currentIndexChanged, this, &SettingsDialog::OnDensityChosen);
  // Runs on each change of the text, so the view model also gets half-typed values.
  connect(worker_count_box_, &QLineEdit::textChanged, view_model,
          &SettingsViewModel::SetWorkerCountText);
  connect(follow_symlinks_check_, &QCheckBox::toggled, view_model,
          &SettingsViewModel::SetFollowSymlinks);
  connect(cross_fs_check_, &QCheckBox::toggled, view_model,
          &SettingsViewModel::SetCrossFilesystemBoundaries);
}

// Names without a branch here are ignored.
void SettingsDialog::OnPropertyChanged(const QString& name) {
  if (name == Property::kThemes) {
    ShowThemes();
  } else if (name == Property::kSelectedTheme) {
    ShowSelectedTheme();
  } else if (name == Property::kSelectedDensity) {
    ShowSelectedDensity();
  } else if (name == Property::kWorkerCountText) {
    ShowWorkerCount();
  } else if (name == Property::kFollowSymlinks) {
    follow_symlinks_check_->setChecked(view_model_->FollowSymlinks());
  } else if (name == Property::kCrossFilesystemBoundaries) {
    cross_fs_check_->setChecked(view_model_->CrossFilesystemBoundaries());
  }
}

void SettingsDialog::ShowThemes() {
  // Clearing the box moves its index to -1, and the first item added to an empty box moves it to
  // 0. Without the flag, OnThemeChosen would take that 0 as the user's choice and select the first
  // theme. The old value is kept and put back, so that a nested call does not lower the flag too
  // early.
  const bool was_showing = std::exchange(showing_, true);
  theme_combo_->clear();
  for (const ThemeInfo& theme : view_model_->Themes()) theme_combo_->addItem(theme.DisplayName());
  showing_ = was_showing;
  // Refilling has lost the box's selection, so it is set again from the view model.
  ShowSelectedTheme();
}

void SettingsDialog::ShowSelectedTheme() {
  const bool was_showing = std::exchange(showing_, true);
  const auto& selected = view_model_->SelectedTheme();
  // With no selected theme, or one that is not in the list, the index is -1 and the box shows no
  // choice.
  theme_combo_->setCurrentIndex(selected ? view_model_->Themes().indexOf(*selected) : -1);
  showing_ = was_showing;
}

void SettingsDialog::ShowSelectedDensity() {
  const bool was_showing = std::exchange(showing_, true);
  // An item's position in the box is its position in DensityOptions(), as SetDataContext adds them
  // in that order.
  density_combo_->setCurrentIndex(
      view_model_->DensityOptions().indexOf(view_model_->SelectedDensity()));
  showing_ = was_showing;
}

void SettingsDialog::ShowWorkerCount() {
  // Only a text that differs is set, so typing keeps its cursor.
  if (worker_count_box_->text() != view_model_->WorkerCountText()) {
    worker_count_box_->setText(view_model_->WorkerCountText());
  }
}

void SettingsDialog::OnThemeChosen(int index) {
  // An index of -1 means that nothing is selected. The upper check guards the lookup below, as the
  // box and the view model's list could differ in length while the themes change.
  if (showing_ || index < 0 || index >= view_model_->Themes().size()) return;
  view_model_->SetSelectedTheme(view_model_->Themes()[index]);
}

void SettingsDialog::OnDensityChosen(int index) {
  // Same rules as for themes: index 1 stands for the second entry of DensityOptions(), and -1
  // changes nothing.
  if (showing_ || index < 0 || index >= view_model_->DensityOptions().size()) return;
  view_model_->SetSelectedDensity(view_model_->DensityOptions()[index]);
}

}  // namespace tamsek
