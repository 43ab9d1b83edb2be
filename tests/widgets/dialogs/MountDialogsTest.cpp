/*
 * Checks the dialog that picks one disk and the dialog that chooses which mounts a scan includes.
 * Tests of the look build a dialog directly, configure and show it, then read its child widgets by
 * object name. Tests of the answer go through QtDialogService: Pick and Select start the service's
 * task, find the dialog it opened, let a lambda act as the user, then finish the task and return
 * its result. No value means the user backed out, which for mounts differs from an empty list.
 */
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "Controls/ProportionBar.h"
#include "DialogTestSupport.h"
#include "Dialogs/PickDiskDialog.h"
#include "Dialogs/QtDialogService.h"
#include "Dialogs/SelectMountsDialog.h"
#include "Dialogs/WrappedText.h"
#include "support/ui/QStringPrinter.h"

namespace tamsek::testing {
namespace {

using Paths = std::vector<std::string>;

// Held in 64 bits because multiples such as 500 * kGiB don't fit in 32.
constexpr int64_t kGiB = 1024LL * 1024 * 1024;

// The size is fixed at 500 GiB, so free_bytes alone sets the used share, and nullopt stands for
// unknown free space. The network flag also switches the filesystem type.
MountInfo Disk(std::string path, std::optional<int64_t> free_bytes, MediaKind media,
               std::optional<std::string> label = std::nullopt, bool network = false) {
  return MountInfo{.Path = std::move(path),
                   .FilesystemType = network ? "nfs4" : "ext4",
                   .SizeBytes = 500 * kGiB,
                   .IsNetworkMount = network,
                   .Label = std::move(label),
                   .FreeBytes = free_bytes,
                   .Media = media};
}

// The rows cover disks with and without free bytes, and labels that are set, missing or empty.
// Tests rely on the order: "/" is row 0 and "/home" is row 1.
std::vector<MountInfo> SomeDisks() {
  return {Disk("/", 120 * kGiB, MediaKind::Nvme, "System"),
          Disk("/home", 400 * kGiB, MediaKind::Ssd),
          Disk("/mnt/archive", std::nullopt, MediaKind::Hdd, ""),
          Disk("/mnt/share", std::nullopt, MediaKind::Unknown, "Team share", true)};
}

QPushButton* Button(QDialog& dialog, const char* name) {
  return dialog.findChild<QPushButton*>(QString::fromLatin1(name));
}

// When the button is missing, the ASSERT leaves only this function; the calling test records the
// failure and goes on.
void Click(QDialog& dialog, const char* name) {
  QPushButton* button = Button(dialog, name);
  ASSERT_NE(button, nullptr) << name;
  QTest::mouseClick(button, Qt::LeftButton);
}

class PickDiskDialogTest : public DialogTest {
 protected:
  // A dialog that never opened also gives nullopt, but the EXPECT has then already failed the
  // test. ASSERT can't be used here because the function returns a value.
  template <typename Act>
  std::optional<std::string> Pick(std::vector<MountInfo> mounts, Act act) {
    QtDialogService service(owner_.get(), resources_);
    auto task = service.PickDiskAsync(std::move(mounts));
    // QPointer turns null if the act destroys the owner and the dialog with it, so the check after
    // the act doesn't touch a deleted object.
    QPointer<PickDiskDialog> dialog = OpenDialog<PickDiskDialog>();
    EXPECT_NE(dialog, nullptr);
    if (dialog == nullptr) return std::nullopt;
    act(*dialog);
    // A dialog the act left open (or that went with its owner) must not hang the test.
    if (dialog && dialog->isVisible()) dialog->reject();
    return Finish(task);
  }

  static QListWidget& List(QDialog& dialog) {
    return *dialog.findChild<QListWidget*>(QStringLiteral("DiskList"));
  }

  // A double click (its first click selects) in the middle of the list's row, or below the rows.
  static void DoubleClick(QDialog& dialog, int row) {
    QListWidget& list = List(dialog);
    // Without rows, row 0 is not below the count of 0, so the click lands 5 pixels above the
    // viewport's bottom edge. Item rectangles are in viewport coordinates, which is why the clicks
    // go to the viewport and not to the list.
    const QPoint at = row < list.count() ? list.visualItemRect(list.item(row)).center()
                                         : QPoint(10, list.viewport()->height() - 5);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
  }
};

TEST_F(PickDiskDialogTest, ListsEveryDiskWithItsTexts) {
  PickDiskDialog dialog(resources_, owner_.get());
  dialog.Configure(SomeDisks());
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Open disk"));
  EXPECT_EQ(dialog.size(), QSize(520, 380));
  QListWidget& list = List(dialog);
  ASSERT_EQ(list.count(), 4);
  EXPECT_EQ(list.currentRow(), 0);
  EXPECT_TRUE(list.item(0)->isSelected());
  EXPECT_EQ(dialog.focusWidget(), &list);
  EXPECT_TRUE(Button(dialog, "OpenButton")->isDefault());
  EXPECT_FALSE(Button(dialog, "CancelButton")->isDefault());

  // The first row's labels in order: path, label, then the details. 500 GiB less 120 GiB free
  // gives the 380.0 GB used.
  QStringList first;
  for (auto* label : list.itemWidget(list.item(0))->findChildren<QLabel*>()) {
    first.append(label->text());
  }
  EXPECT_EQ(first, QStringList({QStringLiteral("/"), QStringLiteral("System"),
                                QStringLiteral("[ext4, NVMe, 380.0 GB used / 500.0 GB]")}));
  // The empty label is hidden like a missing one; only disks with free space show a bar.
  EXPECT_EQ(list.itemWidget(list.item(2))->findChildren<QLabel*>().size(), 2);
  // Looks the bars up anew on each call, so the check after the theme change reads the widgets the
  // row has then.
  const auto bars = [&list](int row) {
    return list.itemWidget(list.item(row))->findChildren<ProportionBar*>();
  };
  ASSERT_EQ(bars(0).size(), 1);
  // 380 used of 500 is 76 percent.
  EXPECT_DOUBLE_EQ(bars(0).first()->Percent(), 76.0);
  EXPECT_EQ(bars(0).first()->height(), 10);
  EXPECT_EQ(bars(0).first()->FillBrush().color(), QColor(0x63106f));
  EXPECT_TRUE(bars(2).isEmpty());
  SavePicture(dialog, QStringLiteral("pick-disk-dark"));
  // The dialog stays open while the theme changes, so the next check shows that existing bars take
  // the new colours.
  ApplyTheme(QStringLiteral("Light"));
  EXPECT_EQ(bars(0).first()->TrackBrush().color(), QColor(0xd0d0d0));
  SavePicture(dialog, QStringLiteral("pick-disk-light"));
}

// Row 0 is selected on opening, so Open answers "/" with no choice made.
TEST_F(PickDiskDialogTest, OpenAnswersTheSelectedDisk) {
  EXPECT_EQ(Pick(SomeDisks(), [](QDialog& dialog) { Click(dialog, "OpenButton"); }), "/");
  EXPECT_EQ(Pick(SomeDisks(),
                 [](QDialog& dialog) {
                   List(dialog).setCurrentRow(1);
                   Click(dialog, "OpenButton");
                 }),
            "/home");
}

TEST_F(PickDiskDialogTest, EnterInTheListAndDoubleClickOpen) {
  EXPECT_EQ(Pick(SomeDisks(),
                 [](QDialog& dialog) {
                   // Down moves from the preselected row 0 to row 1, and Return then opens that
                   // row.
                   QTest::keyClick(&List(dialog), Qt::Key_Down);
                   QTest::keyClick(&List(dialog), Qt::Key_Return);
                 }),
            "/home");
  EXPECT_EQ(Pick(SomeDisks(), [](QDialog& dialog) { DoubleClick(dialog, 1); }), "/home");
}

TEST_F(PickDiskDialogTest, CancelEscapeAndClosingAnswerNone) {
  EXPECT_EQ(Pick(SomeDisks(), [](QDialog& dialog) { Click(dialog, "CancelButton"); }),
            std::nullopt);
  EXPECT_EQ(Pick(SomeDisks(), [](QDialog& dialog) { PressKey(dialog, Qt::Key_Escape); }),
            std::nullopt);
  EXPECT_EQ(Pick(SomeDisks(), [](QDialog& dialog) { dialog.close(); }), std::nullopt);
  // Deletes the owner while the dialog is open; the task must still end, with no answer. This has
  // to stay the last Pick in the test, because owner_ is null from here on.
  EXPECT_EQ(Pick(SomeDisks(), [this](QDialog&) { owner_.reset(); }), std::nullopt);
}

TEST_F(PickDiskDialogTest, WithoutDisksOnlyCancelEnds) {
  EXPECT_EQ(Pick({},
                 [](QDialog& dialog) {
                   Click(dialog, "OpenButton");
                   PressKey(dialog, Qt::Key_Return);
                   DoubleClick(dialog, 0);
                   // One check covers the three attempts above: had one of them closed the dialog,
                   // it would no longer be visible.
                   EXPECT_TRUE(dialog.isVisible());
                   Click(dialog, "CancelButton");
                   EXPECT_FALSE(dialog.isVisible());
                 }),
            std::nullopt);
}

// The bytes ff and fe are not valid UTF-8, so a path rebuilt from the displayed text would come
// back changed. The hyphen also ends the second hex escape, which would otherwise swallow the "d"
// of "disk".
TEST_F(PickDiskDialogTest, AnswerKeepsThePathsBytes) {
  EXPECT_EQ(Pick({Disk("/mnt/\xff\xfe-disk", 1, MediaKind::Unknown)},
                 [](QDialog& dialog) { PressKey(dialog, Qt::Key_Return); }),
            "/mnt/\xff\xfe-disk");
}

class SelectMountsDialogTest : public DialogTest {
 protected:
  // The answer lists the mounts to leave out, not those to scan. Unlike Pick, this doesn't reject
  // a dialog left open, so the act must end it itself.
  template <typename Act>
  std::optional<Paths> Select(std::vector<MountInfo> mounts, Act act) {
    QtDialogService service(owner_.get(), resources_);
    auto task = service.SelectMountsAsync(std::move(mounts));
    auto* dialog = OpenDialog<SelectMountsDialog>();
    EXPECT_NE(dialog, nullptr);
    if (dialog == nullptr) return std::nullopt;
    act(*dialog);
    return Finish(task);
  }

  static std::vector<MountInfo> TwoLocalOneNetwork() {
    return {Disk("/data/a", 1, MediaKind::Unknown), Disk("/data/b", 1, MediaKind::Unknown),
            Disk("/data/net", std::nullopt, MediaKind::Unknown, "Share", true)};
  }
};

TEST_F(SelectMountsDialogTest, ShowsTheMountsWithLocalOnesTicked) {
  SelectMountsDialog dialog(resources_, owner_.get());
  dialog.Configure(TwoLocalOneNetwork());
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Mounted filesystems"));
  EXPECT_EQ(dialog.size(), QSize(520, 380));
  EXPECT_EQ(dialog.findChild<WrappedText*>(QStringLiteral("HeaderText"))->Text(),
            QStringLiteral("The folder you selected contains 3 mounted filesystem(s). Choose "
                           "which to include in the scan:"));
  // The tick boxes are matched to the mounts by position, so index 2 is the network mount.
  const auto checks =
      dialog.findChild<QWidget*>(QStringLiteral("RowsItems"))->findChildren<QCheckBox*>();
  ASSERT_EQ(checks.size(), 3);
  EXPECT_TRUE(checks[0]->isChecked());
  EXPECT_TRUE(checks[1]->isChecked());
  EXPECT_FALSE(checks[2]->isChecked());
  // Focus and default sit on different buttons: Enter right after opening cancels, while Enter
  // from a tick box starts the scan. Two tests below check this.
  EXPECT_EQ(dialog.focusWidget(), Button(dialog, "CancelButton"));
  EXPECT_TRUE(Button(dialog, "StartButton")->isDefault());
  // The select buttons use the smaller button padding.
  EXPECT_LT(Button(dialog, "SelectAllButton")->height(), Button(dialog, "StartButton")->height());
  SavePicture(dialog, QStringLiteral("select-mounts-dark"));
  ApplyTheme(QStringLiteral("Light"));
  SavePicture(dialog, QStringLiteral("select-mounts-light"));

  // A tick box and its row follow each other.
  QTest::mouseClick(checks[2], Qt::LeftButton);
  EXPECT_TRUE(dialog.Rows()[2]->IsChecked());
  // The other direction: a change to the row must reach its tick box.
  dialog.Rows()[0]->SetIsChecked(false);
  EXPECT_FALSE(checks[0]->isChecked());
}

TEST_F(SelectMountsDialogTest, HeaderForOneMountStillSaysFilesystems) {
  EXPECT_EQ(SelectMountsDialog::HeaderFor(1),
            QStringLiteral("The folder you selected contains 1 mounted filesystem(s). Choose "
                           "which to include in the scan:"));
}

// With the default ticks only the network mount is left out. Select None leaves out all three, and
// Select All gives an empty list, which still counts as an answer.
TEST_F(SelectMountsDialogTest, StartScanAnswersTheUntickedInListOrder) {
  EXPECT_EQ(Select(TwoLocalOneNetwork(), [](QDialog& d) { Click(d, "StartButton"); }),
            Paths({"/data/net"}));
  EXPECT_EQ(Select(TwoLocalOneNetwork(),
                   [](QDialog& d) {
                     Click(d, "SelectNoneButton");
                     Click(d, "StartButton");
                   }),
            Paths({"/data/a", "/data/b", "/data/net"}));
  EXPECT_EQ(Select(TwoLocalOneNetwork(),
                   [](QDialog& d) {
                     Click(d, "SelectAllButton");
                     Click(d, "StartButton");
                   }),
            Paths());
}

TEST_F(SelectMountsDialogTest, EnterAfterOpeningCancels) {
  EXPECT_EQ(Select(TwoLocalOneNetwork(), [](QDialog& d) { PressKey(d, Qt::Key_Return); }),
            std::nullopt);
}

TEST_F(SelectMountsDialogTest, EnterOnAnotherControlStartsTheScan) {
  EXPECT_EQ(Select(TwoLocalOneNetwork(),
                   [](QDialog& d) {
                     // Moves the focus off Cancel, so Return reaches the default button. The
                     // answer is still just the network mount, so the key didn't change the tick.
                     d.findChildren<QCheckBox*>().first()->setFocus();
                     PressKey(d, Qt::Key_Return);
                   }),
            Paths({"/data/net"}));
}

TEST_F(SelectMountsDialogTest, CancelEscapeAndClosingAnswerNone) {
  // The plus turns each lambda into a plain function pointer. Without it the three have different
  // types and the loop's list can't be deduced.
  for (auto act :
       {+[](QDialog& d) { Click(d, "CancelButton"); },
        +[](QDialog& d) { PressKey(d, Qt::Key_Escape); }, +[](QDialog& d) { d.close(); }}) {
    EXPECT_EQ(Select(TwoLocalOneNetwork(), act), std::nullopt);
  }
}

// Starting with no mounts answers an empty list, not the nullopt that cancelling gives.
TEST_F(SelectMountsDialogTest, EmptyListStartsWithNothingLeftOut) {
  EXPECT_EQ(Select({}, [](QDialog& d) { Click(d, "StartButton"); }), Paths());
}

TEST_F(SelectMountsDialogTest, TicksDoNotCarryOverToTheNextDialog) {
  EXPECT_EQ(Select(TwoLocalOneNetwork(),
                   [](QDialog& d) {
                     // Ticks the network mount before rejecting. Had that tick survived, the
                     // second dialog would answer an empty list instead of "/data/net".
                     QTest::mouseClick(d.findChildren<QCheckBox*>().last(), Qt::LeftButton);
                     d.reject();
                   }),
            std::nullopt);
  EXPECT_EQ(Select(TwoLocalOneNetwork(), [](QDialog& d) { Click(d, "StartButton"); }),
            Paths({"/data/net"}));
}

}  // namespace
}  // namespace tamsek::testing
