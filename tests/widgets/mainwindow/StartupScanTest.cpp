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
}  // namespace tamsek::testing
