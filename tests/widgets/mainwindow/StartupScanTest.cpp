// The window built by the real start-up, scanning what the command line names.
#include <QLabel>
#include <QTableView>
#include <QTreeView>

#include "Controls/BreadcrumbBar.h"
#include "Controls/TreemapControl.h"
#include "mainwindow/MainWindowFixture.h"
#include "support/ui/QStringPrinter.h"

namespace tamsek::testing {
namespace {

// The tests give the command line to Start and then look at the window, the view model and the
// recorded dialogs.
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
  // The four files add up to 95000 bytes, and 95000 / 1024 is 92.8. The items counted are the
  // files; the directories photos and music are not among them.
  EXPECT_EQ(elements.status_text->text(), QStringLiteral("Done · 92.8 KB across 4 items"));
  ASSERT_EQ(elements.tree->model()->rowCount(), 1);
  EXPECT_EQ(elements.tree->model()->index(0, 0).data().toString(), folder);
  ASSERT_NE(elements.list->model(), nullptr);
  // The list shows only the root's direct children: photos, music and notes.txt. With 70000 bytes
  // photos is the largest and comes first.
  EXPECT_EQ(elements.list->model()->rowCount(), 3);
  EXPECT_EQ(elements.list->model()->index(0, 0).data().toString(), QStringLiteral("photos"));
  ASSERT_NE(elements.treemap->Tiles(), nullptr);
  EXPECT_FALSE(elements.treemap->Tiles()->empty());
  EXPECT_FALSE(window.findChild<BreadcrumbBar*>()->isHidden());
  EXPECT_TRUE(LogText().isEmpty());
}

}  // namespace
}  // namespace tamsek::testing

namespace tamsek::testing {
namespace {

// Each line holds a size in bytes, a tab and a path. The sizes add up to 1000, which the capacity
// tests below subtract.
const QStringList kPlan = {QStringLiteral("600\t/plan/a/x.bin"),
                           QStringLiteral("300\t/plan/b/y.bin"),
                           QStringLiteral("100\t/plan/top.txt")};

TEST_F(StartupScanTest, FakeScanWithACapacityShowsThePlanWithFreeSpace) {
  const QString plan = WritePlan(QStringLiteral("plan.txt"), kPlan);
  // A folder argument as well: only the fake scan runs.
  const QString folder = MakeFolder(QStringLiteral("ignored"), {QStringLiteral("f=1")});
  Start({folder, QStringLiteral("--fake-scan"), plan, QStringLiteral("--fake-capacity"),
         QStringLiteral("4KB")});
  // The plan's paths start at "/", and that is the root here, not the folder that was also given.
  EXPECT_EQ(ViewModel().ScanRootPath(), std::optional<std::string>("/"));
  // 4KB is read as 4096 bytes, and taking away the plan's 1000 leaves 3096 free.
  EXPECT_EQ(ViewModel().DriveFreeBytes(), std::optional<int64_t>(4096 - 1000));
  EXPECT_EQ(ViewModel().DriveTotalBytes(), std::optional<int64_t>(4096));
  EXPECT_EQ(ViewModel().Treemap().FreeSpaceBytes(), std::optional<int64_t>(3096));
  EXPECT_TRUE(dialogs_->calls.isEmpty()) << dialogs_->calls.join(u'|').toStdString();
  Screenshot(QStringLiteral("startup-fake-scan"));
}

// Subtracting 1000 from 500 would give -500; the free space stops at 0 and is still present as a
// value.
TEST_F(StartupScanTest, CapacitySmallerThanThePlanGivesNoFreeBytes) {
  const QString plan = WritePlan(QStringLiteral("plan.txt"), kPlan);
  Start({QStringLiteral("--fake-scan"), plan, QStringLiteral("--fake-capacity"),
         QStringLiteral("500")});
  EXPECT_EQ(ViewModel().DriveFreeBytes(), std::optional<int64_t>(0));
}

TEST_F(StartupScanTest, InvalidFakeScanOptionsShowTheirErrorAndTheFolderIsScannedAnyway) {
  const QString folder = MakeFolder(QStringLiteral("scan"), {QStringLiteral("f.bin=10")});
  // The value "2TB" belongs to the option and must not be taken for the folder, which comes after
  // it.
  Start({QStringLiteral("--fake-capacity"), QStringLiteral("2TB"), folder});
  EXPECT_EQ(
      dialogs_->calls,
      QStringList{QStringLiteral(
          "ShowError Fake scan: --fake-capacity only makes sense together with --fake-scan.")});
  EXPECT_EQ(ViewModel().ScanRootPath(), std::optional<std::string>(folder.toStdString()));
}

// Covers a file whose content can't be read as a plan and a file that doesn't exist. Both must end
// in the same kind of message and leave nothing in the log.
TEST_F(StartupScanTest, APlanThatFailsShowsFakeScanFailedAndReturnsToIdle) {
  const QString plan = WritePlan(QStringLiteral("bad.txt"), {QStringLiteral("not a plan line")});
  const QString missing = home_.filePath(QStringLiteral("missing.txt"));
  for (const QString& path : {plan, missing}) {
    // The dialog service outlives each application object, so the first round's message would
    // otherwise satisfy the second round's wait.
    dialogs_->calls.clear();
    Start({QStringLiteral("--fake-scan"), path}, false);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !dialogs_->calls.isEmpty(); }, 10'000));
    EXPECT_TRUE(dialogs_->calls[0].startsWith(QStringLiteral("ShowError Fake scan failed: ")))
        << dialogs_->calls[0].toStdString();
    Settle();
    EXPECT_EQ(ViewModel().Progress().StatusText(), QStringLiteral("Idle"));
    // The application of this round has to be gone before the next Start creates another.
    Stop();
  }
  EXPECT_TRUE(LogText().isEmpty());
}

class UnusableArgument : public StartupScanTest, public ::testing::WithParamInterface<int> {};

TEST_F(StartupScanTest, WithoutAUsableArgumentNothingIsScanned) {
  const QString file =
      MakeFolder(QStringLiteral("x"), {QStringLiteral("file.txt=3")}) + QStringLiteral("/file.txt");
  // Two options, a file instead of a folder, a path that doesn't exist and an empty string: each
  // is passed over, and no dialog appears.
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

// Both panes are hidden by default, so finding them visible in the second window shows that the
// values came from the file. The test never asks for a save: changing the setting and stopping
// must be enough.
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
  // The JSON breaks off inside a value. The whole file is then disregarded, which leaves the
  // treemap as the only visible pane.
  WriteSettings("{ \"TreePaneVisible\": tru");
  Start({}, false);
  EXPECT_FALSE(ViewModel().TreePaneVisible());
  EXPECT_TRUE(ViewModel().MiddlePaneVisible());
  EXPECT_FALSE(ViewModel().ListPaneVisible());
}

}  // namespace
}  // namespace tamsek::testing
