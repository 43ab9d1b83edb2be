// The window's code finds its six elements by name and type, and names the one missing.
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>

#include "Controls/ColumnGrid.h"
#include "Controls/DataGridSelectionBridge.h"
#include "Controls/TreemapControl.h"
#include "MainWindow/MainWindowFixture.h"
#include "support/CaseName.h"
#include "support/ui/QStringPrinter.h"

namespace tamsek {
namespace {

using testing::MainWindowTest;

struct MissingElement {
  const char* name;
  int left_out;  // the element not put into the window
  const char* message;
};

class ElementsTest : public ::testing::TestWithParam<MissingElement> {};

TEST_P(ElementsTest, AMissingElementIsNamed) {
  QWidget window;
  auto add = [&window](QWidget* widget, const char* name) {
    widget->setParent(&window);
    widget->setObjectName(QString::fromLatin1(name));
  };
  const std::function<void()> elements[] = {
      [&] { add(new QTreeView, MainWindow::kTreePane); },
      [&] { add(new QLabel, MainWindow::kStatusTextBlock); },
      [&] { add(new ColumnGrid, MainWindow::kContentColumns); },
      [&] { add(new TreemapControl, MainWindow::kTreemapHost); },
      [&] { add(new QToolButton, MainWindow::kResetZoomButton); },
      [&] { add(new QTableView, MainWindow::kListPane); },
  };
  for (int i = 0; i < 6; ++i) {
    if (i != GetParam().left_out) elements[i]();
  }
  // An element of the right name but the wrong type is no match either.
  if (GetParam().left_out == 0) add(new QLabel, MainWindow::kTreePane);
  try {
    MainWindow::FindElements(window);
    FAIL() << "no failure";
  } catch (const std::logic_error& error) {
    EXPECT_STREQ(error.what(), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layout, ElementsTest,
    ::testing::Values(
        MissingElement{"TreePane", 0, "TreeView 'TreePane' not found in window"},
        MissingElement{"StatusTextBlock", 1, "TextBlock 'StatusTextBlock' not found in window"},
        MissingElement{"ContentColumns", 2, "Grid 'ContentColumns' not found in window"},
        MissingElement{"TreemapHost", 3, "TreemapControl 'TreemapHost' not found in window"},
        MissingElement{"ResetZoomButton", 4, "Button 'ResetZoomButton' not found in window"},
        MissingElement{"ListPane", 5, "DataGrid 'ListPane' not found in window"}),
    testing::CaseName());

class ListBridgeTest : public MainWindowTest {};

TEST_F(ListBridgeTest, ARowOfAnEarlierListClearsTheListSelection) {
  WriteSettings(R"({"ListPaneVisible": true})");
  Start({MakeFolder(QStringLiteral("scan"),
                    {QStringLiteral("a/x=10"), QStringLiteral("b/y=20"), QStringLiteral("z=5")})});
  QTableView& list = *MainWindow::FindElements(Window()).list;
  auto* view = ViewModel().ListRowsView();
  ASSERT_NE(view, nullptr);
  const std::shared_ptr<const ListRowViewModel> old_row = view->RowAt(2);
  EXPECT_TRUE(DataGridSelectionBridge::ViewContains(list, *old_row));
  ViewModel().SetSelectedItem(old_row);
  EXPECT_EQ(list.selectionModel()->selectedRows().size(), 1);
  // A new list of the same directory: its rows are other objects.
  ViewModel().RebuildListRowsView();
  EXPECT_FALSE(DataGridSelectionBridge::ViewContains(list, *old_row));
  ViewModel().SetSelectedItem(nullptr);
  ViewModel().SetSelectedItem(old_row);
  EXPECT_TRUE(list.selectionModel()->selectedRows().isEmpty());
  // A row of the new list is selected in the list.
  ViewModel().SetSelectedItem(ViewModel().ListRowsView()->RowAt(1));
  ASSERT_EQ(list.selectionModel()->selectedRows().size(), 1);
  EXPECT_EQ(list.selectionModel()->selectedRows()[0].row(), 1);
}

class ClosingTest : public MainWindowTest {};

TEST_F(ClosingTest, ClosingTheWindowDuringAScanWritesNothing) {
  QStringList files;
  for (int d = 0; d < 200; ++d) {
    for (int f = 0; f < 20; ++f) files << QStringLiteral("d%1/e%2/f%3=1").arg(d).arg(f % 4).arg(f);
  }
  const QString folder = MakeFolder(QStringLiteral("big"), files);
  Start({folder}, false);
  ASSERT_TRUE(QTest::qWaitFor([this] { return ViewModel().CurrentSession() != nullptr; }));
  const QByteArray settings = ReadSettings();
  // The window takes the close (the program's event loop ends with its last window, as the
  // test on a virtual display shows); in this process the scan is let run out before the
  // window goes.
  EXPECT_TRUE(Window().close());
  WaitForScanEnd();
  Stop();
  EXPECT_EQ(ReadSettings(), settings);
  EXPECT_TRUE(LogText().isEmpty());
}

}  // namespace
}  // namespace tamsek
