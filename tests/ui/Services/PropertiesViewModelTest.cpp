#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "Services/PropertiesViewModel.h"
#include "Services/PropertiesViewModelEntry.h"
#include "ViewModels/DirectoryNodeViewModel.h"
#include "support/AsNobody.h"
#include "support/TestTree.h"
#include "support/ui/EnglishLocale.h"
#include "support/ui/QStringPrinter.h"

namespace tamsek {
namespace {

using testing::TestTree;

const QString kDash = QStringLiteral("\u2014");

PropertiesViewModel WithAttributes(std::optional<uint32_t> attributes) {
  return PropertiesViewModel("f", "/f", 0, false, std::nullopt, std::nullopt, attributes);
}

class PropertiesTextTest : public testing::EnglishLocaleTest {};

TEST_F(PropertiesTextTest, FileAndFolderTexts) {
  const PropertiesViewModel file("f.txt", "/d/f.txt", 1536, false, std::nullopt, std::nullopt,
                                 std::nullopt);
  EXPECT_EQ(file.KindLabel(), QStringLiteral("File"));
  EXPECT_EQ(file.SizeFormatted(), QStringLiteral("1.5 KB (1,536 bytes)"));
  EXPECT_FALSE(file.HasItemCount());
  EXPECT_EQ(file.ItemCountFormatted(), QString());
  EXPECT_EQ(file.LastModifiedFormatted(), kDash);
  EXPECT_EQ(file.AttributesFormatted(), kDash);

  const PropertiesViewModel folder("/d", "/d", 0, true, 1234, std::nullopt, std::nullopt);
  EXPECT_EQ(folder.KindLabel(), QStringLiteral("Folder"));
  EXPECT_EQ(folder.SizeFormatted(), QStringLiteral("0.0 B (0 bytes)"));
  EXPECT_TRUE(folder.HasItemCount());
  EXPECT_EQ(folder.ItemCountFormatted(), QStringLiteral("1,234 items"));

  const PropertiesViewModel single("s", "/s", 0, true, 1, std::nullopt, std::nullopt);
  EXPECT_EQ(single.ItemCountFormatted(), QStringLiteral("1 items"));
}

TEST_F(PropertiesTextTest, LastModifiedIsShownInLocalTimeWithoutSeconds) {
  const QDateTime local(QDate(2024, 1, 2), QTime(15, 4, 30));
  // The same moment expressed with another offset is shown as the local time.
  const QDateTime elsewhere = local.toOffsetFromUtc(local.offsetFromUtc() + 7200);
  const PropertiesViewModel model("f", "/f", 0, false, std::nullopt, elsewhere, std::nullopt);
  const QString text = model.LastModifiedFormatted();
  EXPECT_TRUE(text.startsWith(QStringLiteral("1/2/24 3:04"))) << text.toStdString();
  EXPECT_TRUE(text.endsWith(QStringLiteral("PM"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral(":30")));
}

TEST_F(PropertiesTextTest, LastModifiedHasNoSecondsWhereTheShortTimeHasThem) {
  const QLocale saved;
  QLocale::setDefault(QLocale::c());  // its short time is HH:mm:ss
  const QDateTime local(QDate(2024, 1, 2), QTime(15, 4, 30));
  const PropertiesViewModel model("f", "/f", 0, false, std::nullopt, local, std::nullopt);
  const QString text = model.LastModifiedFormatted();
  QLocale::setDefault(saved);
  EXPECT_TRUE(text.endsWith(QStringLiteral("15:04"))) << text.toStdString();
}

struct AttributeCase {
  std::optional<uint32_t> attributes;
  const char* expected;
};
void PrintTo(const AttributeCase& c, std::ostream* os) {
  if (c.attributes) {
    *os << "attributes 0x" << std::hex << *c.attributes << std::dec;
  } else {
    *os << "no attributes";
  }
}

class AttributesFormattedTest : public ::testing::TestWithParam<AttributeCase> {};

TEST_P(AttributesFormattedTest, NamesOrNumberOrDash) {
  EXPECT_EQ(WithAttributes(GetParam().attributes).AttributesFormatted(),
            QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AttributesFormattedTest,
    ::testing::Values(AttributeCase{std::nullopt, "\u2014"}, AttributeCase{0x80, "\u2014"},
                      AttributeCase{0x10, "\u2014"}, AttributeCase{0x0, "\u2014"},
                      AttributeCase{0x2 | 0x1, "ReadOnly, Hidden"},
                      AttributeCase{0x10 | 0x400 | 0x2, "Hidden, ReparsePoint"},
                      AttributeCase{0x20 | 0x80, "Archive"},
                      AttributeCase{0x20000 | 0x8000 | 0x4, "System, IntegrityStream, NoScrubData"},
                      AttributeCase{
                          0x2ff67,
                          "ReadOnly, Hidden, System, Archive, Device, Temporary, SparseFile, "
                          "ReparsePoint, Compressed, Offline, NotContentIndexed, Encrypted, "
                          "IntegrityStream, NoScrubData"},
                      // A bit without a name turns the whole remainder into one number.
                      AttributeCase{0x10000 | 0x10 | 0x1, "65537"}, AttributeCase{0x8, "8"}));

// A temporary folder that the scan tree's root names, so tree wrappers and list rows point at
// real entries.
class PropertiesFromItemTest : public testing::EnglishLocaleTest {
 protected:
  // QTemporaryDir removes entries by their decoded names and so leaves one whose name is not
  // UTF-8 behind; the tree goes by its bytes first.
  ~PropertiesFromItemTest() override {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  void SetUp() override {
    EnglishLocaleTest::SetUp();
    ASSERT_TRUE(dir_.isValid());
    root_ = dir_.path().toStdString();
  }

  std::string PathOf(const std::string& name) const { return root_ + "/" + name; }

  void WriteFile(const std::string& name, int bytes = 3) const {
    // Made by its bytes: the name need not be UTF-8.
    const int fd = open(PathOf(name).c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const std::string content(static_cast<size_t>(bytes), 'x');
    EXPECT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    close(fd);
  }

  // Sets the entry's own modification time (a link's, not its target's).
  static void SetModified(const std::string& path, const QDateTime& when) {
    const timespec times[2] = {{when.toSecsSinceEpoch(), 0}, {when.toSecsSinceEpoch(), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
  }

  // The list row of `name` in a tree over the folder holding `entries`.
  PropertiesViewModel FromRow(std::initializer_list<std::string_view> entries,
                              const std::string& name) {
    tree_ = std::make_unique<TestTree>(root_, entries);
    DirectoryNodeViewModel root(tree_->Root());
    for (const auto& row : root.ListRows()) {
      if (row->Name() == name) return PropertiesViewModel::FromItem(*row);
    }
    ADD_FAILURE() << "no row " << name;
    return WithAttributes(std::nullopt);
  }

  QTemporaryDir dir_;
  std::string root_;
  std::unique_ptr<TestTree> tree_;
};

TEST_F(PropertiesFromItemTest, FileRowTakesFiguresFromTheRowAndTimeFromTheEntry) {
  WriteFile("f.txt");
  const QDateTime modified(QDate(2023, 5, 6), QTime(7, 8, 9));
  SetModified(PathOf("f.txt"), modified);

  const PropertiesViewModel model = FromRow({"f.txt=1536"}, "f.txt");
  EXPECT_EQ(model.Name(), "f.txt");
  EXPECT_EQ(model.FullPath(), PathOf("f.txt"));
  EXPECT_EQ(model.SizeBytes(), 1536);  // the scan's figure, not the 3 bytes on disk
  EXPECT_FALSE(model.IsDirectory());
  EXPECT_EQ(model.ItemCount(), std::nullopt);
  ASSERT_TRUE(model.LastModified().has_value());
  EXPECT_EQ(*model.LastModified(), modified);
  EXPECT_EQ(model.LastModified()->offsetFromUtc(), modified.offsetFromUtc());
  EXPECT_EQ(model.Attributes(), Bit(FileAttribute::Normal));
  EXPECT_EQ(model.AttributesFormatted(), kDash);
}

TEST_F(PropertiesFromItemTest, TreeNodeIsReadAsADirectoryWithItsLiveTotals) {
  tree_ = std::make_unique<TestTree>(root_, std::initializer_list<std::string_view>{"a/x=10"});
  DirectoryNodeViewModel root(tree_->Root());
  tree_->Add("b/y=5");

  const PropertiesViewModel model = PropertiesViewModel::FromItem(root);
  EXPECT_EQ(model.Name(), root_);
  EXPECT_EQ(model.FullPath(), root_);
  EXPECT_EQ(model.SizeBytes(), 15);
  EXPECT_EQ(model.ItemCount(), 2);
  EXPECT_TRUE(model.IsDirectory());
  EXPECT_TRUE(model.LastModified().has_value());
  EXPECT_EQ(model.Attributes(), Bit(FileAttribute::Directory));
  EXPECT_EQ(model.AttributesFormatted(), kDash);
}

TEST_F(PropertiesFromItemTest, HiddenNamesAndLinks) {
  WriteFile(".profile");
  EXPECT_EQ(FromRow({".profile=3"}, ".profile").AttributesFormatted(), QStringLiteral("Hidden"));

  WriteFile("target");
  ASSERT_EQ(symlink(PathOf("target").c_str(), PathOf("link").c_str()), 0);
  const QDateTime link_time(QDate(2020, 2, 3), QTime(4, 5, 6));
  SetModified(PathOf("link"), link_time);
  const PropertiesViewModel link = FromRow({"link=3"}, "link");
  EXPECT_EQ(link.AttributesFormatted(), QStringLiteral("ReparsePoint"));
  EXPECT_EQ(link.LastModified(), link_time);  // the link's own time, not its target's

  ASSERT_EQ(mkdir(PathOf(".cache").c_str(), 0755), 0);
  ASSERT_EQ(symlink(PathOf(".cache").c_str(), PathOf("dirlink").c_str()), 0);
  EXPECT_EQ(FromRow({".cache/", "dirlink/"}, ".cache").AttributesFormatted(),
            QStringLiteral("Hidden"));
  EXPECT_EQ(FromRow({".cache/", "dirlink/"}, "dirlink").Attributes(),
            Bit(FileAttribute::Directory) | Bit(FileAttribute::ReparsePoint));
}

TEST_F(PropertiesFromItemTest, NameThatIsNotUtf8IsReadUnderItsTrueBytes) {
  const std::string name = "caf\xe9.txt";  // Latin-1, not UTF-8
  WriteFile(name);
  const PropertiesViewModel model = FromRow({"caf\xe9.txt=3"}, name);
  EXPECT_EQ(model.FullPath(), PathOf(name));
  EXPECT_EQ(model.Attributes(), Bit(FileAttribute::Normal));
  EXPECT_TRUE(model.DisplayName().contains(QChar(0xfffd)));
}

TEST_F(PropertiesFromItemTest, MissingOrOtherKindOfEntryLeavesTimeAndAttributesAbsent) {
  // Deleted since the scan: the row's figures stay.
  const PropertiesViewModel gone = FromRow({"gone.bin=2048"}, "gone.bin");
  EXPECT_EQ(gone.Name(), "gone.bin");
  EXPECT_EQ(gone.FullPath(), PathOf("gone.bin"));
  EXPECT_EQ(gone.SizeFormatted(), QStringLiteral("2.0 KB (2,048 bytes)"));
  EXPECT_EQ(gone.LastModifiedFormatted(), kDash);
  EXPECT_EQ(gone.AttributesFormatted(), kDash);

  // A file row whose path is now a directory, and a directory row whose path is now a file.
  ASSERT_EQ(mkdir(PathOf("was-file").c_str(), 0755), 0);
  EXPECT_FALSE(FromRow({"was-file=1"}, "was-file").Attributes().has_value());
  WriteFile("was-dir");
  EXPECT_FALSE(FromRow({"was-dir/"}, "was-dir").LastModified().has_value());
}

TEST(PropertiesEntryTest, PathsThatCannotNameAnEntry) {
  EXPECT_FALSE(ReadPropertiesEntry("", false).has_value());
  EXPECT_FALSE(ReadPropertiesEntry(std::string("/tmp\0x", 6), true).has_value());
}

// Runs as the unprivileged user in a child process started by the test below: prints what the
// entry named by TAMSEK_TEST_ENTRY shows as attributes.
TEST(PropertiesUnprivilegedChild, DISABLED_PrintAttributes) {
  const QByteArray path = qgetenv("TAMSEK_TEST_ENTRY");
  ASSERT_FALSE(path.isEmpty());
  const auto facts = ReadPropertiesEntry(path.toStdString(), false);
  const PropertiesViewModel model("f", path.toStdString(), 0, false, std::nullopt, std::nullopt,
                                  facts ? std::optional(facts->Attributes) : std::nullopt);
  std::cout << "attributes=" << model.AttributesFormatted().toStdString() << "\n";
}

TEST(PropertiesEntryTest, EntryTheUserMayNotWriteIsReadOnly) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_EQ(chmod(dir.path().toLocal8Bit().constData(), 0755), 0);
  const std::string path = dir.path().toStdString() + "/.settings";
  const int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  close(fd);

  if (getuid() != 0) {
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    EXPECT_EQ(WithAttributes(ReadPropertiesEntry(path, false)->Attributes).AttributesFormatted(),
              QStringLiteral("ReadOnly, Hidden"));
    return;
  }
  // Root may write anything; ask as nobody, for whom the 0644 file of root is read-only.
  const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
  if (setpriv.isEmpty()) GTEST_SKIP() << "setpriv is needed to read the entry as nobody";
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("TAMSEK_TEST_ENTRY"), QString::fromStdString(path));
  // Qt in the child wants a runtime folder that its user owns; this one goes with `dir`.
  const std::string runtime = dir.path().toStdString() + "/runtime";
  ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
  ASSERT_EQ(chown(runtime.c_str(), testing::kNobody, static_cast<gid_t>(-1)), 0);
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime));
  child.setProcessEnvironment(environment);
  child.start(setpriv, {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                        QStringLiteral("--clear-groups"), QCoreApplication::applicationFilePath(),
                        QStringLiteral("--gtest_also_run_disabled_tests"),
                        QStringLiteral("--gtest_filter=PropertiesUnprivilegedChild.*")});
  ASSERT_TRUE(child.waitForFinished(30000));
  const QString output = QString::fromUtf8(child.readAllStandardOutput());
  if (child.exitCode() == 126 || child.exitCode() == 127) {
    GTEST_SKIP() << "nobody cannot run the test program: " << output.toStdString();
  }
  EXPECT_TRUE(output.contains(QStringLiteral("attributes=ReadOnly, Hidden\n")))
      << output.toStdString() << child.readAllStandardError().toStdString();
  EXPECT_EQ(WithAttributes(ReadPropertiesEntry(path, false)->Attributes).AttributesFormatted(),
            QStringLiteral("Hidden"));
}

}  // namespace
}  // namespace tamsek
