#include <gtest/gtest.h>
#include <QCoroTask>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include "Diagnostics/CrashLogger.h"

#include <coroutine>
#include <memory>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

#include "ViewModels/SettingsViewModel.h"
#include "support/Gate.h"
#include "support/ui/EnglishLocale.h"
#include "support/ui/PropertyRecorder.h"
#include "support/ui/QStringPrinter.h"

namespace tamsek {
namespace {

using testing::PropertyRecorder;

using testing::Gate;

QCoro::Task<std::optional<QString>> Answer(Gate* hold, std::optional<QString> path) {
  if (hold != nullptr) co_await hold->Wait();
  co_return path;
}

QCoro::Task<> Record(Gate* hold, QStringList* shown, QString title, QString message) {
  shown->append(title + QStringLiteral(": ") + message);
  if (hold != nullptr) co_await hold->Wait();
}

ThemeInfo Bundled(const QString& name) {
  return ThemeInfo{name, true,
                   QStringLiteral("Tamsek.UI.Styles.") + name + QStringLiteral(".axaml"),
                   std::nullopt, std::nullopt};
}

ThemeInfo UserTheme(const QString& name) {
  return ThemeInfo{name, false, std::nullopt, QStringLiteral("/themes/") + name, std::nullopt};
}

const QList<ThemeInfo> kThemes = {Bundled(QStringLiteral("Dark")), Bundled(QStringLiteral("Light")),
                                  Bundled(QStringLiteral("SolarizedDark"))};

UserConfig WithTheme(const char16_t* name) {
  UserConfig config;
  config.ThemeName = QString::fromUtf16(name);
  return config;
}

// Every operation records what it was given; the answers are set by each test.
class SettingsViewModelTest : public testing::EnglishLocaleTest {
 protected:
  ~SettingsViewModelTest() override {
    if (error_hold_.IsWaiting()) error_hold_.Open();
  }

  std::unique_ptr<SettingsViewModel> Make(UserConfig config = {},
                                          QList<ThemeInfo> themes = kThemes) {
    return std::make_unique<SettingsViewModel>(
        std::move(config), std::move(themes),
        [this](const QString& name) {
          applied_.append(name);
          return theme_error_;
        },
        [this](const UserConfig& saved) { saved_.push_back(saved); }, show_error_, apply_density_,
        pick_theme_file_, import_theme_, reload_themes_);
  }

  QStringList applied_;
  std::optional<QString> theme_error_;
  std::vector<UserConfig> saved_;
  QStringList errors_;
  Gate error_hold_;
  SettingsViewModel::ShowError show_error_ = [this](QString title, QString message) {
    return Record(&error_hold_, &errors_, std::move(title), std::move(message));
  };
  std::vector<DensityPreset> densities_;
  std::optional<QString> density_error_;
  SettingsViewModel::ApplyDensity apply_density_ = [this](DensityPreset preset) {
    densities_.push_back(preset);
    return density_error_;
  };
  Gate pick_hold_;
  Gate* pick_waits_at_ = nullptr;
  std::optional<QString> picked_ = QStringLiteral("/home/u/Ocean.axaml");
  SettingsViewModel::PickThemeFile pick_theme_file_ = [this] {
    return Answer(pick_waits_at_, picked_);
  };
  QStringList imported_;
  SettingsViewModel::ImportResult import_result_{QStringLiteral("Ocean"), std::nullopt};
  SettingsViewModel::ImportTheme import_theme_ = [this](const QString& path) {
    imported_.append(path);
    return import_result_;
  };
  std::optional<QList<ThemeInfo>> reloaded_ = kThemes + QList{UserTheme(QStringLiteral("Ocean"))};
  int reloads_ = 0;
  SettingsViewModel::ReloadThemes reload_themes_ = [this] {
    ++reloads_;
    return reloaded_;
  };
};

TEST_F(SettingsViewModelTest, ConstructionReadsTheRecordAndAppliesNothing) {
  UserConfig config = WithTheme(u"solarizeddark");
  config.DensityPreset = QStringLiteral("spacious");
  config.WorkerCountOverride = 8;
  config.FollowSymlinks = true;
  config.CrossFilesystemBoundaries = false;
  const auto model = Make(config);

  ASSERT_TRUE(model->SelectedTheme().has_value());
  EXPECT_EQ(*model->SelectedTheme(), kThemes[2]);
  EXPECT_EQ(model->Themes(), kThemes);
  EXPECT_EQ(model->SelectedDensity(), DensityPreset::Spacious);
  EXPECT_EQ(model->DensityOptions(),
            (QList{DensityPreset::Compact, DensityPreset::Comfortable, DensityPreset::Spacious}));
  EXPECT_EQ(model->WorkerCountText(), QStringLiteral("8"));
  EXPECT_TRUE(model->FollowSymlinks());
  EXPECT_FALSE(model->CrossFilesystemBoundaries());
  EXPECT_EQ(model->Settings(), config);
  EXPECT_TRUE(model->ImportThemeCommand().CanExecute());
  EXPECT_TRUE(applied_.isEmpty());
  EXPECT_TRUE(densities_.empty());
  EXPECT_TRUE(saved_.empty());
}

TEST_F(SettingsViewModelTest, ThemeNotInTheListSelectsTheFirstAndAnEmptyListNone) {
  EXPECT_EQ(Make(WithTheme(u"Gone"))->SelectedTheme(), kThemes[0]);
  UserConfig unnamed;
  unnamed.ThemeName.reset();
  EXPECT_EQ(Make(unnamed)->SelectedTheme(), kThemes[0]);
  EXPECT_EQ(Make(WithTheme(u"Dark"), {})->SelectedTheme(), std::nullopt);
  EXPECT_EQ(Make()->WorkerCountText(), QString());
  EXPECT_TRUE(applied_.isEmpty());
  EXPECT_TRUE(saved_.empty());
}

TEST_F(SettingsViewModelTest, ImportNeedsBothPickerAndImporter) {
  pick_theme_file_ = {};
  EXPECT_FALSE(Make()->ImportThemeCommand().CanExecute());
  pick_theme_file_ = [] { return Answer(nullptr, std::nullopt); };
  import_theme_ = {};
  const auto model = Make();
  EXPECT_FALSE(model->ImportThemeCommand().CanExecute());
  model->ImportThemeCommand().Execute();  // runs anyway when asked, and does nothing
  EXPECT_EQ(reloads_, 0);
}

TEST_F(SettingsViewModelTest, ChoosingAThemeAppliesAndSavesIt) {
  const auto model = Make(WithTheme(u"Dark"));
  PropertyRecorder recorder(*model);
  model->SetSelectedTheme(kThemes[2]);

  EXPECT_EQ(applied_, QStringList{QStringLiteral("SolarizedDark")});
  EXPECT_EQ(recorder.Names(), QStringList{SettingsViewModel::Property::kSelectedTheme});
  EXPECT_EQ(model->SelectedTheme(), kThemes[2]);
  ASSERT_EQ(saved_.size(), 1U);
  EXPECT_EQ(saved_[0].ThemeName, QStringLiteral("SolarizedDark"));
  EXPECT_EQ(model->Settings(), saved_[0]);
  UserConfig expected = WithTheme(u"SolarizedDark");
  EXPECT_EQ(saved_[0], expected);  // nothing else changed
}

TEST_F(SettingsViewModelTest, ChoosingTheSelectedThemeOrNoneDoesNothing) {
  const auto model = Make(WithTheme(u"Dark"));
  PropertyRecorder recorder(*model);
  model->SetSelectedTheme(kThemes[0]);
  model->SetSelectedTheme(UserTheme(QStringLiteral("Dark")));  // another object, the same name
  model->SetSelectedTheme(std::nullopt);
  EXPECT_TRUE(applied_.isEmpty());
  EXPECT_TRUE(saved_.empty());
  EXPECT_TRUE(recorder.Names().isEmpty());

  model->SetSelectedTheme(UserTheme(QStringLiteral("dark")));  // names compare with case here
  EXPECT_EQ(applied_, QStringList{QStringLiteral("dark")});
}

TEST_F(SettingsViewModelTest, FailedThemeApplyKeepsTheOldChoiceAndReportsWithoutWaiting) {
  const auto model = Make(WithTheme(u"Dark"));
  PropertyRecorder recorder(*model);
  theme_error_ = QStringLiteral("Couldn't load theme 'Light': bad colour");
  model->SetSelectedTheme(kThemes[1]);  // the error dialog stays open (held)

  EXPECT_TRUE(error_hold_.IsWaiting());
  EXPECT_EQ(model->SelectedTheme(), kThemes[0]);
  EXPECT_EQ(recorder.Names(), QStringList{SettingsViewModel::Property::kSelectedTheme});
  EXPECT_EQ(
      errors_,
      QStringList{QStringLiteral("Couldn't apply theme: Couldn't load theme 'Light': bad colour")});
  EXPECT_TRUE(saved_.empty());
  EXPECT_EQ(model->Settings(), WithTheme(u"Dark"));

  show_error_ = {};
  const auto silent = Make(WithTheme(u"Dark"));
  silent->SetSelectedTheme(kThemes[1]);
  EXPECT_EQ(silent->SelectedTheme(), kThemes[0]);
}

QCoro::Task<> FailingDialog(QString, QString) {
  throw std::runtime_error("dialog failed");
  co_return;
}

TEST_F(SettingsViewModelTest, AFailingErrorDialogReachesTheCrashLogAsUnobserved) {
  QTemporaryDir log_dir;
  ASSERT_TRUE(log_dir.isValid());
  const QString previous_log = CrashLogger::LogPath();
  CrashLogger::SetLogPath(log_dir.filePath(QStringLiteral("crash.log")));
  show_error_ = [](QString title, QString message) {
    return FailingDialog(std::move(title), std::move(message));
  };
  theme_error_ = QStringLiteral("bad colour");
  const auto model = Make(WithTheme(u"Dark"));
  model->SetSelectedTheme(kThemes[1]);
  QFile log(CrashLogger::LogPath());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(log.readAll());
  CrashLogger::SetLogPath(previous_log);
  EXPECT_TRUE(text.contains(QStringLiteral("] TaskScheduler.UnobservedTaskException")));
  EXPECT_TRUE(text.contains(QStringLiteral("dialog failed")));
}

TEST_F(SettingsViewModelTest, ChoosingADensityAppliesAndSavesItsName) {
  const auto model = Make();
  PropertyRecorder recorder(*model);
  model->SetSelectedDensity(DensityPreset::Comfortable);  // already selected
  EXPECT_TRUE(densities_.empty());

  model->SetSelectedDensity(DensityPreset::Compact);
  EXPECT_EQ(densities_, std::vector{DensityPreset::Compact});
  EXPECT_EQ(model->SelectedDensity(), DensityPreset::Compact);
  EXPECT_EQ(recorder.Take(), QStringList{SettingsViewModel::Property::kSelectedDensity});
  ASSERT_EQ(saved_.size(), 1U);
  EXPECT_EQ(saved_[0].DensityPreset, QStringLiteral("Compact"));

  density_error_ = QStringLiteral("no resources");
  model->SetSelectedDensity(DensityPreset::Spacious);
  EXPECT_EQ(model->SelectedDensity(), DensityPreset::Compact);
  EXPECT_EQ(recorder.Take(), QStringList{SettingsViewModel::Property::kSelectedDensity});
  EXPECT_EQ(errors_, QStringList{QStringLiteral("Couldn't apply density: no resources")});
  EXPECT_EQ(saved_.size(), 1U);
}

TEST_F(SettingsViewModelTest, WithoutADensityOperationEveryDensityApplies) {
  apply_density_ = {};
  const auto model = Make();
  model->SetSelectedDensity(DensityPreset::Spacious);
  EXPECT_EQ(model->SelectedDensity(), DensityPreset::Spacious);
  ASSERT_EQ(saved_.size(), 1U);
  EXPECT_EQ(saved_[0].DensityPreset, QStringLiteral("Spacious"));
}

struct WorkerCountCase {
  const char* text;
  std::optional<int32_t> expected;
};
void PrintTo(const WorkerCountCase& c, std::ostream* os) {
  *os << ::testing::PrintToString(std::string(c.text));
}

class WorkerCountTextTest : public SettingsViewModelTest,
                            public ::testing::WithParamInterface<WorkerCountCase> {};

TEST_P(WorkerCountTextTest, EveryChangedTextSavesTheOverrideItReadsAs) {
  UserConfig config;
  config.WorkerCountOverride = 5;
  const auto model = Make(config);
  PropertyRecorder recorder(*model);
  model->SetWorkerCountText(QString::fromUtf8(GetParam().text));
  EXPECT_EQ(recorder.Names(), QStringList{SettingsViewModel::Property::kWorkerCountText});
  ASSERT_EQ(saved_.size(), 1U);
  EXPECT_EQ(saved_[0].WorkerCountOverride, GetParam().expected);
  EXPECT_EQ(model->Settings().WorkerCountOverride, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, WorkerCountTextTest,
                         ::testing::Values(WorkerCountCase{" 8 ", 8}, WorkerCountCase{"+4", 4},
                                           WorkerCountCase{"5 ", 5}, WorkerCountCase{"0", {}},
                                           WorkerCountCase{"-3", {}}, WorkerCountCase{"abc", {}},
                                           WorkerCountCase{"", {}}, WorkerCountCase{"1,000", {}},
                                           WorkerCountCase{"2.5", {}},
                                           WorkerCountCase{"99999999999", {}}));

TEST_F(SettingsViewModelTest, UnchangedWorkerCountTextSavesNothing) {
  UserConfig config;
  config.WorkerCountOverride = 8;
  const auto model = Make(config);
  model->SetWorkerCountText(QStringLiteral("8"));
  EXPECT_TRUE(saved_.empty());
}

TEST_F(SettingsViewModelTest, ScanSwitchesSaveOnlyWhenChanged) {
  const auto model = Make();
  PropertyRecorder recorder(*model);
  model->SetFollowSymlinks(false);
  model->SetCrossFilesystemBoundaries(true);
  EXPECT_TRUE(saved_.empty());

  model->SetFollowSymlinks(true);
  model->SetCrossFilesystemBoundaries(false);
  EXPECT_EQ(recorder.Names(),
            (QStringList{SettingsViewModel::Property::kFollowSymlinks,
                         SettingsViewModel::Property::kCrossFilesystemBoundaries}));
  ASSERT_EQ(saved_.size(), 2U);
  EXPECT_TRUE(saved_[0].FollowSymlinks);
  EXPECT_TRUE(saved_[0].CrossFilesystemBoundaries);
  EXPECT_TRUE(saved_[1].FollowSymlinks);  // each save builds on the one before
  EXPECT_FALSE(saved_[1].CrossFilesystemBoundaries);
}

TEST_F(SettingsViewModelTest, ImportingANewThemeReloadsTheListAndSelectsIt) {
  const auto model = Make(WithTheme(u"Dark"));
  PropertyRecorder recorder(*model);
  model->ImportThemeCommand().Execute();

  EXPECT_EQ(imported_, QStringList{QStringLiteral("/home/u/Ocean.axaml")});
  EXPECT_EQ(model->Themes(), *reloaded_);
  EXPECT_EQ(recorder.Names(), (QStringList{SettingsViewModel::Property::kThemes,
                                           SettingsViewModel::Property::kSelectedTheme}));
  EXPECT_EQ(applied_, QStringList{QStringLiteral("Ocean")});
  EXPECT_EQ(model->SelectedTheme(), UserTheme(QStringLiteral("Ocean")));
  ASSERT_EQ(saved_.size(), 1U);
  EXPECT_EQ(saved_[0].ThemeName, QStringLiteral("Ocean"));
  EXPECT_TRUE(model->ImportThemeCommand().CanExecute());
}

TEST_F(SettingsViewModelTest, ImportReplacingTheThemeInUseAppliesTheNewFile) {
  const auto model = Make(WithTheme(u"ocean"), kThemes + QList{UserTheme(QStringLiteral("Ocean"))});
  ASSERT_EQ(model->SelectedTheme(), UserTheme(QStringLiteral("Ocean")));
  ThemeInfo replaced = UserTheme(QStringLiteral("Ocean"));
  replaced.ExplicitDisplayName = QStringLiteral("Deep Ocean");
  reloaded_ = kThemes + QList{replaced};
  import_result_.ThemeName = QStringLiteral("OCEAN");
  PropertyRecorder recorder(*model);
  model->ImportThemeCommand().Execute();

  EXPECT_EQ(applied_, QStringList{QStringLiteral("Ocean")});
  EXPECT_EQ(model->SelectedTheme(), replaced);
  EXPECT_EQ(recorder.Names(), (QStringList{SettingsViewModel::Property::kThemes,
                                           SettingsViewModel::Property::kSelectedTheme}));
  ASSERT_EQ(saved_.size(), 1U);
  EXPECT_EQ(saved_[0].ThemeName, QStringLiteral("Ocean"));

  theme_error_ = QStringLiteral("broken");
  model->ImportThemeCommand().Execute();
  EXPECT_EQ(errors_, QStringList{QStringLiteral("Couldn't apply theme: broken")});
  EXPECT_EQ(model->SelectedTheme(), replaced);
  EXPECT_EQ(saved_.size(), 1U);
}

TEST_F(SettingsViewModelTest, CancelledOrFailedImportsChangeNothing) {
  const auto model = Make(WithTheme(u"Dark"));
  picked_.reset();
  model->ImportThemeCommand().Execute();
  EXPECT_TRUE(imported_.isEmpty());

  picked_ = QStringLiteral("/tmp/bad.axaml");
  import_result_ = {std::nullopt, QStringLiteral("Not a valid Tamsek theme: no root")};
  model->ImportThemeCommand().Execute();
  EXPECT_EQ(imported_, QStringList{QStringLiteral("/tmp/bad.axaml")});
  EXPECT_EQ(
      errors_,
      QStringList{QStringLiteral("Couldn't import theme: Not a valid Tamsek theme: no root")});
  EXPECT_EQ(reloads_, 0);
  EXPECT_EQ(model->Themes(), kThemes);
  EXPECT_TRUE(applied_.isEmpty());
  EXPECT_TRUE(saved_.empty());
}

TEST_F(SettingsViewModelTest, WithoutAReloadTheListStaysAndAnUnlistedImportSelectsNothing) {
  reload_themes_ = {};
  const auto model = Make(WithTheme(u"Dark"));
  PropertyRecorder recorder(*model);
  model->ImportThemeCommand().Execute();
  EXPECT_EQ(imported_.size(), 1);
  EXPECT_TRUE(recorder.Names().isEmpty());
  EXPECT_EQ(model->SelectedTheme(), kThemes[0]);

  import_result_.ThemeName = QStringLiteral("light");  // listed under another case
  model->ImportThemeCommand().Execute();
  EXPECT_EQ(model->SelectedTheme(), kThemes[1]);
  EXPECT_EQ(applied_, QStringList{QStringLiteral("Light")});
}

TEST_F(SettingsViewModelTest, ImportWaitsForThePickerWhileTheCommandIsDisabled) {
  pick_waits_at_ = &pick_hold_;
  auto model = Make(WithTheme(u"Dark"));
  model->ImportThemeCommand().Execute();
  EXPECT_FALSE(model->ImportThemeCommand().CanExecute());
  model->ImportThemeCommand().Execute();  // dropped while the first runs
  EXPECT_TRUE(imported_.isEmpty());

  pick_hold_.Open();
  EXPECT_EQ(imported_.size(), 1);
  EXPECT_TRUE(model->ImportThemeCommand().CanExecute());

  // The dialog closed while the picker was open: the answer finds no model and does nothing.
  model->ImportThemeCommand().Execute();
  model.reset();
  pick_hold_.Open();
  EXPECT_EQ(imported_.size(), 1);
}

}  // namespace
}  // namespace tamsek
