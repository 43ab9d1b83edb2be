#include <gtest/gtest.h>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "Controls/ProportionBar.h"
#include "DialogTestSupport.h"
#include "Dialogs/ElidedPathText.h"
#include "Dialogs/PickDiskDialog.h"
#include "Dialogs/QtDialogService.h"
#include "Dialogs/SelectMountsDialog.h"
#include "Dialogs/WrappedText.h"
#include "support/ui/QStringPrinter.h"

namespace tamsek::testing {
namespace {

using Paths = std::vector<std::string>;

constexpr int64_t kGiB = 1024LL * 1024 * 1024;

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

std::vector<MountInfo> SomeDisks() {
  return {Disk("/", 120 * kGiB, MediaKind::Nvme, "System"),
          Disk("/home", 400 * kGiB, MediaKind::Ssd),
          Disk("/mnt/archive", std::nullopt, MediaKind::Hdd, ""),
          Disk("/mnt/share", std::nullopt, MediaKind::Unknown, "Team share", true)};
}

// A laptop's disks as the open-disk dialog lists them, and the same with one mount path of 180
// characters.
MountInfo Volume(std::string path, std::string type, int64_t size, int64_t used, MediaKind media) {
  return MountInfo{.Path = std::move(path),
                   .FilesystemType = std::move(type),
                   .SizeBytes = size,
                   .IsNetworkMount = false,
                   .Label = std::nullopt,
                   .FreeBytes = size - used,
                   .Media = media};
}

std::vector<MountInfo> LaptopDisks() {
  return {Volume("/", "ext4", 500'000'000'000, 380'000'000'000, MediaKind::Nvme),
          Volume("/boot/efi", "vfat", 536'870'912, 6'291'456, MediaKind::Nvme),
          Volume("/home", "ext4", 500'000'000'000, 380'000'000'000, MediaKind::Nvme),
          Volume("/run/media/alice/Samsung_T7_Shield", "exfat", 1'000'000'000'000, 120'000'000'000,
                 MediaKind::Ssd)};
}

std::string LongMountPath() {
  std::string path = "/run/media/alice/";
  while (path.size() < 180) path += "Backup_of_the_old_family_computer_";
  path.resize(180);
  return path;
}

std::vector<MountInfo> LaptopDisksWithALongPath() {
  std::vector<MountInfo> disks = LaptopDisks();
  disks.push_back(
      Volume(LongMountPath(), "ext4", 2'000'000'000'000, 1'500'000'000'000, MediaKind::Hdd));
  return disks;
}

struct MountList {
  const char* name;
  std::vector<MountInfo> (*mounts)();
};

const MountList kMountLists[] = {{"realistic", LaptopDisks},
                                 {"long-path", LaptopDisksWithALongPath}};

// A row's summary is the text in brackets.
QLabel* SummaryOf(QWidget& row) {
  for (QLabel* label : row.findChildren<QLabel*>()) {
    if (label->text().startsWith(u'[')) return label;
  }
  return nullptr;
}

QLabel* PathOf(QWidget& row, const std::string& path) {
  for (QLabel* label : row.findChildren<QLabel*>()) {
    if (label->text() == QString::fromStdString(path)) return label;
  }
  return nullptr;
}

// Where `widget` lies in `viewport`'s coordinates.
QRect RectIn(const QWidget& widget, const QWidget& viewport) {
  return QRect(widget.mapTo(&viewport, QPoint(0, 0)), widget.size());
}

std::string Text(const QRect& rect) {
  return std::to_string(rect.width()) + "x" + std::to_string(rect.height()) + "+" +
         std::to_string(rect.x()) + "+" + std::to_string(rect.y());
}

// A mount dialog shown over `owner` with `mounts`, laid out.
template <typename Dialog>
std::unique_ptr<Dialog> Shown(const ThemeResources& theme, QWidget* owner,
                              const std::vector<MountInfo>& mounts) {
  auto dialog = std::make_unique<Dialog>(theme, owner);
  dialog->Configure(mounts);
  dialog->show();
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
  return dialog;
}

// The row shows its summary whole, right of its path; the path shows whole or cut in the middle
// (both its ends visible), with the whole path in its tool tip. Answers the summary.
QLabel* ExpectWholeSummaryBesidePath(QWidget& row, const std::string& path_bytes) {
  const QString full = QString::fromStdString(path_bytes);
  QLabel* path = PathOf(row, path_bytes);
  QLabel* summary = SummaryOf(row);
  if (path == nullptr || summary == nullptr) {
    ADD_FAILURE() << "no path or no summary";
    return nullptr;
  }
  EXPECT_EQ(summary->width(), summary->sizeHint().width());
  EXPECT_LE(RectIn(*path, row).right(), RectIn(*summary, row).left());
  EXPECT_EQ(path->toolTip(), full);
  const QString shown = static_cast<ElidedPathText*>(path)->ShownText();
  if (path->width() >= path->sizeHint().width()) {
    EXPECT_EQ(shown, full);
  } else {
    const qsizetype cut = shown.indexOf(QChar(0x2026));
    EXPECT_GT(cut, 0) << shown.toStdString();
    EXPECT_TRUE(full.startsWith(shown.left(cut))) << shown.toStdString();
    EXPECT_TRUE(full.endsWith(shown.mid(cut + 1))) << shown.toStdString();
    EXPECT_LE(path->fontMetrics().horizontalAdvance(shown), path->width());
  }
  return summary;
}

QPushButton* Button(QDialog& dialog, const char* name) {
  return dialog.findChild<QPushButton*>(QString::fromLatin1(name));
}

void Click(QDialog& dialog, const char* name) {
  QPushButton* button = Button(dialog, name);
  ASSERT_NE(button, nullptr) << name;
  QTest::mouseClick(button, Qt::LeftButton);
}

class PickDiskDialogTest : public DialogTest {
 protected:
  template <typename Act>
  std::optional<std::string> Pick(std::vector<MountInfo> mounts, Act act) {
    QtDialogService service(owner_.get(), resources_);
    auto task = service.PickDiskAsync(std::move(mounts));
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

  QStringList first;
  for (auto* label : list.itemWidget(list.item(0))->findChildren<QLabel*>()) {
    first.append(label->text());
  }
  EXPECT_EQ(first, QStringList({QStringLiteral("/"), QStringLiteral("System"),
                                QStringLiteral("[ext4, NVMe, 380.0 GB used / 500.0 GB]")}));
  // The empty label is hidden like a missing one; only disks with free space show a bar.
  EXPECT_EQ(list.itemWidget(list.item(2))->findChildren<QLabel*>().size(), 2);
  const auto bars = [&list](int row) {
    return list.itemWidget(list.item(row))->findChildren<ProportionBar*>();
  };
  ASSERT_EQ(bars(0).size(), 1);
  EXPECT_DOUBLE_EQ(bars(0).first()->Percent(), 76.0);
  EXPECT_EQ(bars(0).first()->height(), 10);
  EXPECT_EQ(bars(0).first()->FillBrush().color(), QColor(0x63106f));
  EXPECT_TRUE(bars(2).isEmpty());
  SavePicture(dialog, QStringLiteral("pick-disk-dark"));
  ApplyTheme(QStringLiteral("Light"));
  EXPECT_EQ(bars(0).first()->TrackBrush().color(), QColor(0xd0d0d0));
  SavePicture(dialog, QStringLiteral("pick-disk-light"));
}

// Every row spans the list's visible width: its summary wholly visible at the right, its bar
// from edge to edge, and a path too long for the rest cut, with the whole path in its tool tip.
TEST_F(PickDiskDialogTest, RowsFitTheListWhateverTheirPaths) {
  for (const MountList& mount_list : kMountLists) {
    SCOPED_TRACE(mount_list.name);
    const std::vector<MountInfo> mounts = mount_list.mounts();
    const auto dialog = Shown<PickDiskDialog>(resources_, owner_.get(), mounts);
    QListWidget& list = List(*dialog);
    QWidget& viewport = *list.viewport();
    EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0);
    ASSERT_EQ(list.count(), static_cast<int>(mounts.size()));
    for (int i = 0; i < list.count(); ++i) {
      SCOPED_TRACE(mounts[i].Path);
      QWidget& row = *list.itemWidget(list.item(i));
      EXPECT_EQ(Text(RectIn(row, viewport)), Text(QRect(0, list.visualItemRect(list.item(i)).y(),
                                                        viewport.width(), row.height())));
      QLabel* summary = ExpectWholeSummaryBesidePath(row, mounts[i].Path);
      ASSERT_NE(summary, nullptr);
      EXPECT_EQ(RectIn(*summary, row).right(), row.width() - 1 - 12);
      auto* bar = row.findChild<ProportionBar*>();
      ASSERT_NE(bar, nullptr);
      EXPECT_EQ(Text(RectIn(*bar, row)), Text(QRect(12, bar->y(), row.width() - 24, 10)));
    }
    SavePicture(*dialog, QStringLiteral("pick-disk-") + QString::fromLatin1(mount_list.name));
  }
}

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
  EXPECT_EQ(Pick(SomeDisks(), [this](QDialog&) { owner_.reset(); }), std::nullopt);
}

TEST_F(PickDiskDialogTest, WithoutDisksOnlyCancelEnds) {
  EXPECT_EQ(Pick({},
                 [](QDialog& dialog) {
                   Click(dialog, "OpenButton");
                   PressKey(dialog, Qt::Key_Return);
                   DoubleClick(dialog, 0);
                   EXPECT_TRUE(dialog.isVisible());
                   Click(dialog, "CancelButton");
                   EXPECT_FALSE(dialog.isVisible());
                 }),
            std::nullopt);
}

TEST_F(PickDiskDialogTest, AnswerKeepsThePathsBytes) {
  EXPECT_EQ(Pick({Disk("/mnt/\xff\xfe-disk", 1, MediaKind::Unknown)},
                 [](QDialog& dialog) { PressKey(dialog, Qt::Key_Return); }),
            "/mnt/\xff\xfe-disk");
}

class SelectMountsDialogTest : public DialogTest {
 protected:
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
  const auto checks =
      dialog.findChild<QWidget*>(QStringLiteral("RowsItems"))->findChildren<QCheckBox*>();
  ASSERT_EQ(checks.size(), 3);
  EXPECT_TRUE(checks[0]->isChecked());
  EXPECT_TRUE(checks[1]->isChecked());
  EXPECT_FALSE(checks[2]->isChecked());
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
  dialog.Rows()[0]->SetIsChecked(false);
  EXPECT_FALSE(checks[0]->isChecked());
}

// Every row's summary stays whole beside its path, however long the path.
TEST_F(SelectMountsDialogTest, SummariesStayVisibleBesideLongPaths) {
  for (const MountList& mount_list : kMountLists) {
    SCOPED_TRACE(mount_list.name);
    const std::vector<MountInfo> mounts = mount_list.mounts();
    const auto dialog = Shown<SelectMountsDialog>(resources_, owner_.get(), mounts);
    auto* scroller = dialog->findChild<QScrollArea*>();
    ASSERT_NE(scroller, nullptr);
    QWidget& viewport = *scroller->viewport();
    QWidget& rows = *dialog->findChild<QWidget*>(QStringLiteral("RowsItems"));
    EXPECT_EQ(RectIn(rows, viewport).width(), viewport.width());
    for (const MountInfo& mount : mounts) {
      SCOPED_TRACE(mount.Path);
      QLabel* path = PathOf(rows, mount.Path);
      ASSERT_NE(path, nullptr);
      QLabel* summary = ExpectWholeSummaryBesidePath(*path->parentWidget(), mount.Path);
      ASSERT_NE(summary, nullptr);
      EXPECT_EQ(RectIn(*summary, viewport).right(), viewport.width() - 1);
    }
    SavePicture(*dialog, QStringLiteral("select-mounts-") + QString::fromLatin1(mount_list.name));
  }
}

TEST_F(SelectMountsDialogTest, HeaderForOneMountStillSaysFilesystems) {
  EXPECT_EQ(SelectMountsDialog::HeaderFor(1),
            QStringLiteral("The folder you selected contains 1 mounted filesystem(s). Choose "
                           "which to include in the scan:"));
}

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
                     d.findChildren<QCheckBox*>().first()->setFocus();
                     PressKey(d, Qt::Key_Return);
                   }),
            Paths({"/data/net"}));
}

TEST_F(SelectMountsDialogTest, CancelEscapeAndClosingAnswerNone) {
  for (auto act :
       {+[](QDialog& d) { Click(d, "CancelButton"); },
        +[](QDialog& d) { PressKey(d, Qt::Key_Escape); }, +[](QDialog& d) { d.close(); }}) {
    EXPECT_EQ(Select(TwoLocalOneNetwork(), act), std::nullopt);
  }
}

TEST_F(SelectMountsDialogTest, EmptyListStartsWithNothingLeftOut) {
  EXPECT_EQ(Select({}, [](QDialog& d) { Click(d, "StartButton"); }), Paths());
}

TEST_F(SelectMountsDialogTest, TicksDoNotCarryOverToTheNextDialog) {
  EXPECT_EQ(Select(TwoLocalOneNetwork(),
                   [](QDialog& d) {
                     QTest::mouseClick(d.findChildren<QCheckBox*>().last(), Qt::LeftButton);
                     d.reject();
                   }),
            std::nullopt);
  EXPECT_EQ(Select(TwoLocalOneNetwork(), [](QDialog& d) { Click(d, "StartButton"); }),
            Paths({"/data/net"}));
}

}  // namespace
}  // namespace tamsek::testing
