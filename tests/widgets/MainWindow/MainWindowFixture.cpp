#include "MainWindow/MainWindowFixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>

#include "Controls/TreemapControl.h"
#include "Theming/ApplicationResources.h"
#include "platform/IMountEnumerator.h"

namespace tamsek::testing {
namespace {

// No mounts below any folder: the scans ask nothing about mounts.
class NoMounts final : public IMountEnumerator {
 public:
  std::vector<MountInfo> EnumerateUnder(const std::string&) const override { return {}; }
  std::vector<std::string> EnumerateAutoExcludedUnder(const std::string&) const override {
    return {};
  }
  std::vector<MountInfo> EnumerateAll() const override { return {}; }
};

}  // namespace

void MainWindowTest::SetUp() {
  CrashLogTest::SetUp();
  ASSERT_TRUE(home_.isValid());
  saved_config_home_ = qgetenv("XDG_CONFIG_HOME");
  saved_data_home_ = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_.filePath(QStringLiteral("config"))));
  qputenv("XDG_DATA_HOME", QFile::encodeName(home_.filePath(QStringLiteral("data"))));
}

void MainWindowTest::TearDown() {
  Stop();
  qputenv("XDG_CONFIG_HOME", saved_config_home_);
  qputenv("XDG_DATA_HOME", saved_data_home_);
}

QString MainWindowTest::SettingsPath() const {
  return home_.filePath(QStringLiteral("config/Tamsek/settings.json"));
}

void MainWindowTest::WriteSettings(const QByteArray& json) const {
  QDir().mkpath(QFileInfo(SettingsPath()).absolutePath());
  QFile file(SettingsPath());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(json);
}

QByteArray MainWindowTest::ReadSettings() const {
  QFile file(SettingsPath());
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString MainWindowTest::MakeFolder(const QString& name, const QStringList& files) const {
  QString root = home_.filePath(name);
  QDir().mkpath(root);
  for (const QString& entry : files) {
    const QStringList parts = entry.split(u'=');
    const QString path = root + u'/' + parts[0];
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(parts.value(1).toInt(), 'x'));
  }
  return root;
}

QString MainWindowTest::WritePlan(const QString& name, const QStringList& lines) const {
  QString path = home_.filePath(name);
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(lines.join(u'\n').toUtf8());
  return path;
}

MainWindow& MainWindowTest::Start(const QStringList& arguments, bool scans) {
  MainWindow::Services services;
  services.shell = shell_;
  services.dialogs = dialogs_;
  for (const QString& argument : arguments) {
    services.arguments.push_back(QFile::encodeName(argument).toStdString());
  }
  services.mounts = [] { return std::make_unique<NoMounts>(); };
  app_ = std::make_unique<App>(services);
  app_->OnFrameworkInitializationCompleted();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window()));
  Settle();  // the start-up handlers run once the window has shown
  if (scans) WaitForScanEnd();
  return Window();
}

void MainWindowTest::Stop() {
  if (!app_) return;
  app_.reset();
  Settle();
  // The application's resources outlive the application object: back to the start-up look.
  ThemeResources& resources = ApplicationResources();
  while (resources.MergedDictionaries().size() > 1) {
    resources.RemoveMergedDictionary(resources.MergedDictionaries().size() - 1);
  }
  resources.SetRequestedVariant(ThemeVariant::Dark);
}

void MainWindowTest::WaitForScanEnd() {
  MainWindowViewModel& vm = ViewModel();
  const TreemapControl& treemap = *MainWindow::FindElements(Window()).treemap;
  const bool ended = QTest::qWaitFor(
      [&vm, &treemap] {
        return vm.CurrentSession() != nullptr && !vm.IsScanRunning() && !vm.RefreshPending() &&
               !treemap.LayoutInFlight();
      },
      30'000);
  EXPECT_TRUE(ended) << "the scan did not end";
  Settle();
}

void MainWindowTest::Settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

QImage MainWindowTest::Screenshot(const QString& name) const {
  QImage image = Window().grab().toImage();
  const QString folder = QString::fromUtf8(TAMSEK_SCREENSHOT_DIR);
  QDir().mkpath(folder);
  image.save(folder + u'/' + name + QStringLiteral(".png"));
  return image;
}

}  // namespace tamsek::testing
