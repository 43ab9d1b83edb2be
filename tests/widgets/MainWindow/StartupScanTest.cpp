// The window built by the real start-up, scanning what the command line names.
#include <sys/stat.h>

#include <QLabel>
#include <QTableView>
#include <QTreeView>
#include <functional>
#include <ostream>

#include "Controls/BreadcrumbBar.h"
#include "Controls/TreemapControl.h"
#include "MainWindow/MainWindowFixture.h"
#include "support/CaseName.h"
#include "support/ui/QStringPrinter.h"

namespace tamsek {
namespace {

using testing::MainWindowTest;

class StartupScanTest : public MainWindowTest {};

TEST_F(StartupScanTest, FolderArgumentIsScannedIntoTreeTreemapListAndStatusLine) {
  WriteSettings(R"({"TreePaneVisible": true, "ListPaneVisible": true})");
  const QString folder =
      MakeFolder(QStringLiteral("scan"),
                 {QStringLiteral("photos/a.jpg=40000"), QStringLiteral("photos/b.jpg=30000"),
                  QStringLiteral("music/c.flac=20000"), QStringLiteral("notes.txt=5000")});
  MainWindow& window = Start({folder});
  const MainWindow::Elements elements = MainWindow::FindElements(window);
  Screenshot(QStringLiteral("startup-folder-scan"));

  EXPECT_EQ(window.windowTitle(), QStringLiteral("Tamsek"));
  EXPECT_EQ(ViewModel().ScanRootPath(), std::optional<std::string>(folder.toStdString()));
  EXPECT_EQ(elements.status_text->text(), QStringLiteral("Done · 92.8 KB across 4 items"));
  ASSERT_EQ(elements.tree->model()->rowCount(), 1);
  EXPECT_EQ(elements.tree->model()->index(0, 0).data().toString(), folder);
  ASSERT_NE(elements.list->model(), nullptr);
  EXPECT_EQ(elements.list->model()->rowCount(), 3);
  EXPECT_EQ(elements.list->model()->index(0, 0).data().toString(), QStringLiteral("photos"));
  ASSERT_NE(elements.treemap->Tiles(), nullptr);
  EXPECT_FALSE(elements.treemap->Tiles()->empty());
  EXPECT_FALSE(window.findChild<BreadcrumbBar*>()->isHidden());
  EXPECT_TRUE(LogText().isEmpty());
}

}  // namespace
}  // namespace tamsek

namespace tamsek {
namespace {

const QStringList kPlan = {QStringLiteral("600\t/plan/a/x.bin"),
                           QStringLiteral("300\t/plan/b/y.bin"),
                           QStringLiteral("100\t/plan/top.txt")};

TEST_F(StartupScanTest, FakeScanWithACapacityShowsThePlanWithFreeSpace) {
  const QString plan = WritePlan(QStringLiteral("plan.txt"), kPlan);
  // A folder argument as well: only the fake scan runs.
  const QString folder = MakeFolder(QStringLiteral("ignored"), {QStringLiteral("f=1")});
  Start({folder, QStringLiteral("--fake-scan"), plan, QStringLiteral("--fake-capacity"),
         QStringLiteral("4KB")});
  EXPECT_EQ(ViewModel().ScanRootPath(), std::optional<std::string>("/"));
  EXPECT_EQ(ViewModel().DriveFreeBytes(), std::optional<int64_t>(4096 - 1000));
  EXPECT_EQ(ViewModel().DriveTotalBytes(), std::optional<int64_t>(4096));
  EXPECT_EQ(ViewModel().Treemap().FreeSpaceBytes(), std::optional<int64_t>(3096));
  EXPECT_TRUE(dialogs_->calls.isEmpty()) << dialogs_->calls.join(u'|').toStdString();
  Screenshot(QStringLiteral("startup-fake-scan"));
}

TEST_F(StartupScanTest, CapacitySmallerThanThePlanGivesNoFreeBytes) {
  const QString plan = WritePlan(QStringLiteral("plan.txt"), kPlan);
  Start({QStringLiteral("--fake-scan"), plan, QStringLiteral("--fake-capacity"),
         QStringLiteral("500")});
  EXPECT_EQ(ViewModel().DriveFreeBytes(), std::optional<int64_t>(0));
}

TEST_F(StartupScanTest, InvalidFakeScanOptionsShowTheirErrorAndTheFolderIsScannedAnyway) {
  const QString folder = MakeFolder(QStringLiteral("scan"), {QStringLiteral("f.bin=10")});
  Start({QStringLiteral("--fake-capacity"), QStringLiteral("2TB"), folder});
  EXPECT_EQ(
      dialogs_->calls,
      QStringList{QStringLiteral(
          "ShowError Fake scan: --fake-capacity only makes sense together with --fake-scan.")});
  EXPECT_EQ(ViewModel().ScanRootPath(), std::optional<std::string>(folder.toStdString()));
}

// A fake scan that fails: its plan (made below the home by `make`) and the whole text of the
// dialog that follows.
struct FailedPlanCase {
  const char* name;
  std::function<QString(const QDir& home)> make;
  // The arguments after the plan.
  QStringList more_arguments;
  std::function<QString(const QString& plan)> message;
};
void PrintTo(const FailedPlanCase& c, std::ostream* os) { *os << c.name; }

class FailedPlan : public StartupScanTest, public ::testing::WithParamInterface<FailedPlanCase> {};

QString WriteLines(const QDir& home, const QString& name, const QByteArray& text) {
  QFile file(home.filePath(name));
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
  return file.fileName();
}

QString CannotOpen(const QString& plan, const char* reason) {
  return QStringLiteral("Couldn't open the plan file '%1': %2")
      .arg(plan, QString::fromUtf8(reason));
}

TEST_P(FailedPlan, ShowsTheFailuresOwnMessageAndReturnsToIdle) {
  const QString plan = GetParam().make(QDir(home_.path()));
  Start(QStringList{QStringLiteral("--fake-scan"), plan} + GetParam().more_arguments, false);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !dialogs_->calls.isEmpty(); }, 10'000));
  EXPECT_EQ(dialogs_->calls,
            QStringList{QStringLiteral("ShowError Fake scan failed: ") + GetParam().message(plan)});
  Settle();
  EXPECT_EQ(ViewModel().Progress().StatusText(), QStringLiteral("Idle"));
  EXPECT_TRUE(LogText().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Plans, FailedPlan,
    ::testing::Values(
        FailedPlanCase{
            "Missing",
            [](const QDir& home) { return home.filePath(QStringLiteral("missing.txt")); },
            {},
            [](const QString& plan) { return CannotOpen(plan, "No such file or directory"); }},
        FailedPlanCase{
            // --fake-scan takes the argument after it whatever it is; 2TB is then skipped.
            "OptionTakenAsThePlan",
            [](const QDir&) { return QStringLiteral("--fake-capacity"); },
            {QStringLiteral("2TB")},
            [](const QString& plan) { return CannotOpen(plan, "No such file or directory"); }},
        FailedPlanCase{"Folder",
                       [](const QDir& home) {
                         home.mkpath(QStringLiteral("folder"));
                         return home.filePath(QStringLiteral("folder"));
                       },
                       {},
                       [](const QString& plan) { return CannotOpen(plan, "Is a directory"); }},
        FailedPlanCase{"EndlessDevice",
                       [](const QDir&) { return QStringLiteral("/dev/zero"); },
                       {},
                       [](const QString& plan) { return CannotOpen(plan, "Not a regular file"); }},
        FailedPlanCase{"PipeWithoutAWriter",
                       [](const QDir& home) {
                         QString fifo = home.filePath(QStringLiteral("fifo"));
                         EXPECT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
                         return fifo;
                       },
                       {},
                       [](const QString& plan) { return CannotOpen(plan, "Not a regular file"); }},
        FailedPlanCase{"BadLine",
                       [](const QDir& home) {
                         return WriteLines(home, QStringLiteral("bad.txt"), "not a plan line\n");
                       },
                       {},
                       [](const QString&) {
                         return QStringLiteral(
                             "Plan line 1: expected 'size<tab>path', got 'not a plan line'.");
                       }},
        FailedPlanCase{"ParentComponent",
                       [](const QDir& home) {
                         return WriteLines(home, QStringLiteral("up.txt"),
                                           "# the folder above\n10\t/plan/a/../x.bin\n");
                       },
                       {},
                       [](const QString&) {
                         return QStringLiteral(
                             "Plan line 2: '/plan/a/../x.bin' has a '..' component, which plan "
                             "paths may not have.");
                       }},
        FailedPlanCase{"LineBeyondTheLimit",
                       [](const QDir& home) {
                         return WriteLines(home, QStringLiteral("long.txt"),
                                           "1\t/" + QByteArray(200'000, 'x'));
                       },
                       {},
                       [](const QString&) {
                         return QStringLiteral(
                             "Plan line 1: the line is longer than 131072 bytes.");
                       }}),
    testing::CaseName());

class UnusableArgument : public StartupScanTest, public ::testing::WithParamInterface<int> {};

TEST_F(StartupScanTest, WithoutAUsableArgumentNothingIsScanned) {
  const QString file =
      MakeFolder(QStringLiteral("x"), {QStringLiteral("file.txt=3")}) + QStringLiteral("/file.txt");
  Start({QStringLiteral("--Version"), QStringLiteral("-v"), file,
         home_.filePath(QStringLiteral("missing")), QString()},
        false);
  Settle();
  EXPECT_EQ(ViewModel().CurrentSession(), nullptr);
  EXPECT_EQ(ViewModel().Progress().StatusText(), QStringLiteral("Idle"));
  EXPECT_TRUE(dialogs_->calls.isEmpty());
  EXPECT_TRUE(MainWindow::FindElements(Window()).tree->model()->rowCount() == 0);
}

TEST(ResolveInitialFolder, RelativeFolderIsScannedUnderItsFullPath) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QDir().mkpath(dir.filePath(QStringLiteral("sub")));
  const QString previous = QDir::currentPath();
  QDir::setCurrent(dir.path());
  const auto resolved = MainWindow::ResolveInitialFolder({"-x", "sub/"});
  QDir::setCurrent(previous);
  EXPECT_EQ(resolved,
            std::optional<std::string>(QDir(dir.path()).canonicalPath().toStdString() + "/sub"));
}

TEST_F(StartupScanTest, SettingsWrittenByOneWindowAreReadByTheNext) {
  Start({}, false);
  ViewModel().SetListPaneVisible(true);
  ViewModel().SetTreePaneVisible(true);
  Stop();
  Start({}, false);
  EXPECT_TRUE(ViewModel().ListPaneVisible());
  EXPECT_TRUE(ViewModel().TreePaneVisible());
  EXPECT_FALSE(MainWindow::FindElements(Window()).list->parentWidget()->isHidden());
}

TEST_F(StartupScanTest, ABrokenSettingsFileGivesTheDefaults) {
  WriteSettings("{ \"TreePaneVisible\": tru");
  Start({}, false);
  EXPECT_FALSE(ViewModel().TreePaneVisible());
  EXPECT_TRUE(ViewModel().MiddlePaneVisible());
  EXPECT_FALSE(ViewModel().ListPaneVisible());
}

}  // namespace
}  // namespace tamsek
