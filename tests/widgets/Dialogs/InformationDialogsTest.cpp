#include <gtest/gtest.h>
#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextLayout>

#include "DialogTestSupport.h"
#include "Dialogs/PropertiesDialog.h"
#include "Dialogs/QtDialogService.h"
#include "Dialogs/ScanIssuesDialog.h"
#include "Dialogs/WrappedText.h"
#include "Services/PropertiesViewModel.h"
#include "Theming/ThemeKeys.h"
#include "ViewModels/ScanIssuesViewModel.h"
#include "support/ui/QStringPrinter.h"

namespace tamsek::testing {
namespace {

// Keeps every text put on it.
class RecordingClipboard final : public IClipboard {
 public:
  QCoro::Task<> SetTextAsync(QString text) override {
    texts.append(std::move(text));
    co_return;
  }
  QStringList texts;
};

QString TextOf(const QDialog& dialog, const char* name) {
  const auto* text = dialog.findChild<WrappedText*>(QString::fromLatin1(name));
  return text == nullptr ? QStringLiteral("<missing>") : text->Text();
}

void Click(QDialog& dialog, const char* name) {
  auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(name));
  ASSERT_NE(button, nullptr) << name;
  QTest::mouseClick(button, Qt::LeftButton);
}

PropertiesViewModel Folder(std::string path) {
  return PropertiesViewModel("photos", std::move(path), 1536, true, 1234,
                             QDateTime(QDate(2024, 3, 5), QTime(14, 7)), 0x10 | 0x1 | 0x2);
}

PropertiesViewModel File() {
  return PropertiesViewModel("a.txt", "/home/user/a.txt", 0, false, std::nullopt, std::nullopt,
                             std::nullopt);
}

class PropertiesDialogTest : public DialogTest {};

TEST_F(PropertiesDialogTest, FolderShowsEveryRow) {
  const PropertiesViewModel folder = Folder("/home/user/photos");
  PropertiesDialog dialog(resources_, owner_.get());
  dialog.Configure(&folder);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Properties"));
  EXPECT_EQ(dialog.width(), 480);
  EXPECT_EQ(TextOf(dialog, "NameText"), QStringLiteral("photos"));
  EXPECT_EQ(TextOf(dialog, "KindText"), QStringLiteral("Folder"));
  EXPECT_EQ(TextOf(dialog, "PathText"), QStringLiteral("/home/user/photos"));
  EXPECT_EQ(TextOf(dialog, "SizeText"), QStringLiteral("1.5 KB (1,536 bytes)"));
  EXPECT_EQ(TextOf(dialog, "ContentsText"), QStringLiteral("1,234 items"));
  EXPECT_EQ(TextOf(dialog, "ModifiedText"), folder.LastModifiedFormatted());
  EXPECT_EQ(TextOf(dialog, "AttributesText"), QStringLiteral("ReadOnly, Hidden"));
  EXPECT_TRUE(dialog.findChild<QWidget*>(QStringLiteral("ContentsLabel"))->isVisible());
  EXPECT_TRUE(dialog.findChild<QWidget*>(QStringLiteral("ContentsText"))->isVisible());
  auto* close = dialog.findChild<QPushButton*>(QStringLiteral("CloseButton"));
  EXPECT_TRUE(close->isDefault());
  EXPECT_EQ(dialog.focusWidget(), close);
  EXPECT_TRUE(dialog.findChild<WrappedText*>(QStringLiteral("PathText"))->textInteractionFlags() &
              Qt::TextSelectableByMouse);
  SavePicture(dialog, QStringLiteral("properties-folder-dark"));
  ApplyTheme(QStringLiteral("Light"));
  SavePicture(dialog, QStringLiteral("properties-folder-light"));
}

TEST_F(PropertiesDialogTest, FileHidesTheContentsRow) {
  const PropertiesViewModel file = File();
  PropertiesDialog dialog(resources_, owner_.get());
  dialog.Configure(&file);
  dialog.show();
  EXPECT_FALSE(dialog.findChild<QWidget*>(QStringLiteral("ContentsLabel"))->isVisible());
  EXPECT_FALSE(dialog.findChild<QWidget*>(QStringLiteral("ContentsText"))->isVisible());
  EXPECT_EQ(TextOf(dialog, "ModifiedText"), QStringLiteral("\u2014"));
  EXPECT_EQ(TextOf(dialog, "AttributesText"), QStringLiteral("\u2014"));
  const PropertiesViewModel folder = Folder("/home/user/photos");
  PropertiesDialog folder_dialog(resources_, owner_.get());
  folder_dialog.Configure(&folder);
  folder_dialog.show();
  // The row goes entirely: Modified follows Size as Size follows Kind.
  const auto top = [&dialog](const char* name) {
    return dialog.findChild<QWidget*>(QString::fromLatin1(name))->geometry().top();
  };
  EXPECT_EQ(top("ModifiedText") - top("SizeText"), top("SizeText") - top("PathText"));
  EXPECT_LT(dialog.height(), folder_dialog.height());
  SavePicture(dialog, QStringLiteral("properties-file"));
}

TEST_F(PropertiesDialogTest, LongPathWrapsAndMakesTheDialogTaller) {
  const PropertiesViewModel short_path = Folder("/a");
  const PropertiesViewModel long_path =
      Folder("/home/user/" + std::string(260, 'n') + "/\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d/\xff.bin");
  PropertiesDialog short_dialog(resources_, owner_.get());
  short_dialog.Configure(&short_path);
  short_dialog.show();
  PropertiesDialog dialog(resources_, owner_.get());
  dialog.Configure(&long_path);
  dialog.show();
  EXPECT_EQ(dialog.width(), 480);
  EXPECT_GT(dialog.height(), short_dialog.height() + 60);
  auto* path = dialog.findChild<WrappedText*>(QStringLiteral("PathText"));
  EXPECT_LE(path->geometry().right(), 480 - 20);
  EXPECT_GE(path->height(), path->heightForWidth(path->width()));
  SavePicture(dialog, QStringLiteral("properties-long-path"));
}

TEST_F(PropertiesDialogTest, CopyPathPutsThePathAndStaysOpen) {
  const PropertiesViewModel folder = Folder("/home/user/photos");
  RecordingClipboard clipboard;
  PropertiesDialog dialog(resources_, owner_.get());
  dialog.Configure(&folder, &clipboard);
  dialog.show();
  Click(dialog, "CopyPathButton");
  EXPECT_EQ(clipboard.texts, QStringList({QStringLiteral("/home/user/photos")}));
  EXPECT_TRUE(dialog.isVisible());
}

TEST_F(PropertiesDialogTest, WithoutAClipboardMakesItsOwnOnce) {
  const PropertiesViewModel folder = Folder("/home/user/photos");
  PropertiesDialog dialog(resources_, owner_.get());
  dialog.Configure(&folder);
  EXPECT_EQ(dialog.ClipboardInUse(), nullptr);
  Click(dialog, "CopyPathButton");
  const IClipboard* made = dialog.ClipboardInUse();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("/home/user/photos"));
  Click(dialog, "CopyPathButton");
  EXPECT_EQ(dialog.ClipboardInUse(), made);
}

TEST_F(PropertiesDialogTest, CopyBeforeConfigureDoesNothing) {
  RecordingClipboard clipboard;
  PropertiesDialog dialog(resources_, owner_.get());
  Click(dialog, "CopyPathButton");
  EXPECT_EQ(dialog.ClipboardInUse(), nullptr);
}

TEST_F(PropertiesDialogTest, CloseEnterAndEscapeClose) {
  const PropertiesViewModel folder = Folder("/x");
  for (int way = 0; way < 3; ++way) {
    QtDialogService service(owner_.get(), resources_);
    PropertiesViewModel copy = folder;
    auto task = service.ShowPropertiesAsync(&copy);
    auto* dialog = OpenDialog<PropertiesDialog>();
    ASSERT_NE(dialog, nullptr);
    if (way == 0) Click(*dialog, "CloseButton");
    if (way == 1) PressKey(*dialog, Qt::Key_Return);
    if (way == 2) PressKey(*dialog, Qt::Key_Escape);
    Finish(task);
    EXPECT_EQ(OpenDialog<PropertiesDialog>(), nullptr) << way;
  }
}

std::vector<ScanIssue> Issues(int count) {
  std::vector<ScanIssue> issues;
  issues.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    issues.push_back({"/data/projects/folder-" + std::to_string(i) + "/cache",
                      i % 3 == 0 ? ScanIssueKind::PermissionDenied : ScanIssueKind::IoError});
  }
  return issues;
}

class ScanIssuesDialogTest : public DialogTest {};

TEST_F(ScanIssuesDialogTest, ListsTheIssuesUnderTheHeader) {
  std::vector<ScanIssue> issues = Issues(5);
  issues.push_back({"/data/" + std::string(200, 'w') + "/deep", ScanIssueKind::IoError});
  issues.push_back(
      {"/data/\xff\xfe/\xe2\x80\xae"
       "fdp.exe",
       ScanIssueKind::PermissionDenied});
  const ScanIssuesViewModel view_model(issues);
  ScanIssuesDialog dialog(resources_, owner_.get());
  dialog.Configure(&view_model);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Scan issues"));
  EXPECT_EQ(dialog.size(), QSize(560, 420));
  EXPECT_EQ(TextOf(dialog, "HeaderText"),
            QStringLiteral("7 items couldn't be read during the scan."));
  auto* list = dialog.findChild<QListView*>(QStringLiteral("RowsItems"));
  ASSERT_NE(list, nullptr);
  QAbstractItemModelTester tester(list->model(),
                                  QAbstractItemModelTester::FailureReportingMode::Fatal);
  ASSERT_EQ(list->model()->rowCount(), 7);
  // Bytes that are not UTF-8 show as replacement characters, which sort last.
  EXPECT_EQ(list->model()->index(6, 0).data().toString(),
            QString::fromUtf8("/data/\xef\xbf\xbd\xef\xbf\xbd/\xe2\x80\xae"
                              "fdp.exe"));
  // The long path wraps: its row is taller than the others.
  const QModelIndex long_row = list->model()->index(5, 0);
  EXPECT_EQ(long_row.data().toString().size(), 211);
  EXPECT_GT(list->visualRect(long_row).height(),
            2 * list->visualRect(list->model()->index(1, 0)).height());
  auto* close = dialog.findChild<QPushButton*>(QStringLiteral("CloseButton"));
  EXPECT_TRUE(close->isDefault());
  EXPECT_EQ(dialog.focusWidget(), close);
  list->setCurrentIndex(list->model()->index(2, 0));
  auto* editor = qobject_cast<WrappedText*>(list->indexWidget(list->model()->index(2, 0)));
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->Text(), list->model()->index(2, 0).data().toString());
  EXPECT_TRUE(editor->textInteractionFlags() & Qt::TextSelectableByMouse);
  SavePicture(dialog, QStringLiteral("scan-issues-dark"));
  ApplyTheme(QStringLiteral("Light"));
  SavePicture(dialog, QStringLiteral("scan-issues-light"));
}

TEST_F(ScanIssuesDialogTest, EnterAndEscapeInTheSelectablePathCloseTheDialog) {
  const ScanIssuesViewModel view_model(Issues(3));
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    QtDialogService service(owner_.get(), resources_);
    auto task = service.ShowScanIssuesAsync(const_cast<ScanIssuesViewModel*>(&view_model));
    auto* dialog = OpenDialog<ScanIssuesDialog>();
    ASSERT_NE(dialog, nullptr);
    auto* list = dialog->findChild<QListView*>(QStringLiteral("RowsItems"));
    list->setCurrentIndex(list->model()->index(1, 0));
    QWidget* editor = list->indexWidget(list->model()->index(1, 0));
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    PressKey(*dialog, key);
    Finish(task);
    EXPECT_EQ(OpenDialog<ScanIssuesDialog>(), nullptr);
  }
}

TEST_F(ScanIssuesDialogTest, CopyAllTwicePutsTheSameTextThroughOneClipboard) {
  const ScanIssuesViewModel view_model(
      {{"/b", ScanIssueKind::IoError}, {"/a", ScanIssueKind::PermissionDenied}});
  RecordingClipboard clipboard;
  ScanIssuesDialog dialog(resources_, owner_.get());
  dialog.Configure(&view_model, &clipboard);
  dialog.show();
  Click(dialog, "CopyAllButton");
  Click(dialog, "CopyAllButton");
  const QString text = QStringLiteral("/a\tPermission denied\r\n/b\tI/O error");
  EXPECT_EQ(clipboard.texts, QStringList({text, text}));
  EXPECT_TRUE(dialog.isVisible());

  ScanIssuesDialog own(resources_, owner_.get());
  own.Configure(&view_model);
  Click(own, "CopyAllButton");
  const IClipboard* made = own.ClipboardInUse();
  ASSERT_NE(made, nullptr);
  Click(own, "CopyAllButton");
  EXPECT_EQ(own.ClipboardInUse(), made);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
}

TEST_F(ScanIssuesDialogTest, NoIssuesGiveAnEmptyList) {
  const ScanIssuesViewModel view_model({});
  ScanIssuesDialog dialog(resources_, owner_.get());
  dialog.Configure(&view_model);
  dialog.show();
  EXPECT_EQ(TextOf(dialog, "HeaderText"),
            QStringLiteral("0 items couldn't be read during the scan."));
  EXPECT_EQ(dialog.findChild<QListView*>(QStringLiteral("RowsItems"))->model()->rowCount(), 0);
  SavePicture(dialog, QStringLiteral("scan-issues-empty"));
}

TEST_F(ScanIssuesDialogTest, RowsAroundTheWrapWidthAreMeasuredAsTheyAreLaidOut) {
  std::vector<ScanIssue> issues;
  for (int length = 30; length < 90; ++length) {
    issues.push_back({"/" + std::string(static_cast<size_t>(length), 'm'), ScanIssueKind::IoError});
  }
  const ScanIssuesViewModel view_model(issues);
  ScanIssuesDialog dialog(resources_, owner_.get());
  dialog.Configure(&view_model);
  dialog.show();
  auto* list = dialog.findChild<QListView*>(QStringLiteral("RowsItems"));
  QStyleOptionViewItem option;
  option.font = list->font();
  QFont mono;
  mono.setFamilies(resources_.Get<FontFamily>(ThemeKeys::kFontMono)->FamilyNames());
  mono.setStyleHint(QFont::Monospace);
  const QFont path_font = mono.resolve(list->font());
  const int path_width = list->viewport()->width() -
                         QFontMetrics(list->font()).horizontalAdvance(QStringLiteral("I/O error")) -
                         12;
  int wrapped = 0;
  for (int row = 0; row < list->model()->rowCount(); ++row) {
    const QModelIndex index = list->model()->index(row, 0);
    QTextLayout layout(index.data().toString(), path_font);
    QTextOption text_option;
    text_option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(text_option);
    layout.beginLayout();
    int lines = 0;
    while (layout.createLine().isValid()) {
      layout.lineAt(lines).setLineWidth(path_width);
      ++lines;
    }
    layout.endLayout();
    wrapped += lines > 1 ? 1 : 0;
    const int one_line =
        list->itemDelegate()->sizeHint(option, list->model()->index(0, 0)).height();
    EXPECT_EQ(list->itemDelegate()->sizeHint(option, index).height() > one_line, lines > 1)
        << "length " << index.data().toString().size();
  }
  EXPECT_GT(wrapped, 0);
  EXPECT_LT(wrapped, 60);
}

TEST_F(ScanIssuesDialogTest, HundredThousandIssuesOpenQuickly) {
  const ScanIssuesViewModel view_model(Issues(100'000));
  QElapsedTimer timer;
  timer.start();
  ScanIssuesDialog dialog(resources_, owner_.get());
  dialog.Configure(&view_model);
  dialog.show();
  QApplication::processEvents();
  const qint64 shown = timer.elapsed();
  auto* list = dialog.findChild<QListView*>(QStringLiteral("RowsItems"));
  // Every row measured: the scroll range covers the whole list.
  const int last = 99'999;
  while (list->verticalScrollBar()->maximum() < 99'000 * 20) QApplication::processEvents();
  const qint64 laid_out = timer.elapsed();
  list->scrollTo(list->model()->index(last, 0));
  QApplication::processEvents();
  EXPECT_TRUE(list->viewport()->rect().intersects(list->visualRect(list->model()->index(last, 0))));
  std::cout << "100,000 issues: shown after " << shown << " ms, all rows measured after "
            << laid_out << " ms\n";
  EXPECT_LT(shown, 1000);
  EXPECT_LT(laid_out, 10'000);
}

}  // namespace
}  // namespace tamsek::testing
