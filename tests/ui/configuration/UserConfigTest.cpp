/*
 * Exercises saving, loading, sanitizing and the text form of UserConfig, with real files in a
 * temporary folder. The tests judge Save by what is on disk afterwards: the bytes of the file and
 * the entries of its folder. A save goes through a neighbouring file with the suffix .tmp, which
 * must be gone after a success, and a failed save must leave the old file as it was. Loading gives
 * the defaults when the file is missing, unreadable or really a folder.
 */
#include "Configuration/UserConfig.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Configuration/UserConfigJson.h"
#include "support/AsNobody.h"

namespace tamsek {

// Failed comparisons then show the members by name. SettingsLoadTest.cpp declares this function
// too and relies on the definition here.
void PrintTo(const UserConfig& config, std::ostream* out) { *out << config.ToString(); }

namespace {

using ::testing::IsEmpty;

// The file that the defaults give, line by line.
const std::vector<std::string> kDefaultFileLines = {
    "{",
    R"(  "TreePaneVisible": false,)",
    R"(  "MiddlePaneVisible": true,)",
    R"(  "ListPaneVisible": false,)",
    R"(  "TreePaneWidth": 240,)",
    R"(  "ListPaneWidth": 320,)",
    R"(  "ThemeName": "Dark",)",
    R"(  "ListSortColumn": null,)",
    R"(  "ListSortDescending": true,)",
    R"(  "WorkerCountOverride": null,)",
    R"(  "FollowSymlinks": false,)",
    R"(  "CrossFilesystemBoundaries": true,)",
    R"(  "DensityPreset": "Comfortable",)",
    R"(  "FreeSpaceVisible": true)",
    "}",
};

// Puts a line feed between lines but none after the last, because the saved file ends right at its
// closing brace.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    if (!text.empty()) text += "\n";
    text += line;
  }
  return text;
}

class SettingsFileTest : public ::testing::Test {
 protected:
  // After a fatal failure in SetUp GoogleTest skips the test's body, so no test works on an
  // invalid folder.
  void SetUp() override { ASSERT_TRUE(temporary_.isValid()); }

  QString PathOf(const QString& name) const { return temporary_.filePath(name); }

  // The bytes reach the disk when the QFile is destroyed on return. A failed assertion leaves only
  // this helper; the calling test goes on.
  static void Write(const QString& path, const std::string& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }

  // Gives a marker text instead of failing, so a missing file shows up in the caller's comparison.
  static std::string Read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "(unreadable)";
    return file.readAll().toStdString();
  }

  // Without an argument it lists the temporary folder itself. Hidden entries are included so that
  // a leftover file with a leading dot would be noticed as well.
  QStringList Entries(const QString& folder = {}) const {
    return QDir(folder.isEmpty() ? temporary_.path() : folder)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  }

  // GoogleTest makes a new fixture object for each test, so tests share no files; the folder is
  // removed along with the object.
  QTemporaryDir temporary_;
};

TEST_F(SettingsFileTest, DefaultsAreWrittenByteForByteInFileOrder) {
  // Neither config nor Tamsek exists yet, so Save has to make both folders.
  const QString path = PathOf(QStringLiteral("config/Tamsek/settings.json"));
  UserConfig::Default().Save(path);
  EXPECT_EQ(Read(path), Joined(kDefaultFileLines));
  EXPECT_EQ(Entries(PathOf(QStringLiteral("config/Tamsek"))),
            QStringList{QStringLiteral("settings.json")});
}

TEST_F(SettingsFileTest, MissingFileGivesDefaultsAndCreatesNothing) {
  EXPECT_EQ(UserConfig::Load(PathOf(QStringLiteral("settings.json"))), UserConfig::Default());
  EXPECT_EQ(UserConfig::Load(QString()), UserConfig::Default());
  EXPECT_THAT(Entries(), IsEmpty());
}

TEST_F(SettingsFileTest, SaveReplacesTheOldFileAndAStaleTemporaryFile) {
  const QString path = PathOf(QStringLiteral("settings.json"));
  Write(path, "old");
  // A stale file under the temporary name must neither stop the save nor survive it.
  Write(path + QStringLiteral(".tmp"), "left over from a failed save, and longer than the file");
  const UserConfig changed{.ListPaneVisible = true, .ThemeName = QStringLiteral("Light")};
  changed.Save(path);
  EXPECT_EQ(UserConfig::Load(path), changed);
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("settings.json")});
}

TEST_F(SettingsFileTest, FailedSavesLeaveTheOldFile) {
  const QString path = PathOf(QStringLiteral("settings.json"));
  Write(path, "old");
  // A width that JSON cannot hold is not written as something else.
  UserConfig{.TreePaneWidth = std::numeric_limits<double>::quiet_NaN()}.Save(path);
  EXPECT_EQ(Read(path), "old");
  // A folder in the way of the temporary file.
  ASSERT_TRUE(QDir().mkdir(path + QStringLiteral(".tmp")));
  UserConfig{.ListPaneVisible = true}.Save(path);
  // The temporary file cannot be opened where a folder has its name, and Save has to give up
  // before it touches the settings file.
  EXPECT_EQ(Read(path), "old");
}

TEST_F(SettingsFileTest, SaveIntoAFolderThatCannotBeMadeWritesNothing) {
  // Nothing can be created below a regular file, not even by root, so this failure does not depend
  // on who runs the tests.
  Write(PathOf(QStringLiteral("blocker")), "a file where a folder should be");
  UserConfig::Default().Save(PathOf(QStringLiteral("blocker/Tamsek/settings.json")));
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("blocker")});
}

TEST_F(SettingsFileTest, RefusalsGiveDefaultsAndKeepTheOldFile) {
  const QString folder = PathOf(QStringLiteral("shared"));
  const QString path = folder + QStringLiteral("/settings.json");
  ASSERT_TRUE(QDir().mkdir(folder));
  Write(path, R"({"TreePaneVisible": true})");
  // These modes are meant for a user other than the owner: the temporary folder can be passed
  // through, the shared folder can be listed and entered but not written to, and the file itself
  // cannot be read. Load then fails on the file, and Save on creating its temporary file beside
  // it.
  ASSERT_TRUE(QFile::setPermissions(
      temporary_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther));
  ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadOther | QFile::ExeOther));
  ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));

  // The owner and root would get past these modes, so the refusals show only in a call without
  // their rights.
  EXPECT_TRUE(testing::RunsTrueUnprivileged([&] {
    if (UserConfig::Load(path) != UserConfig::Default()) return false;
    UserConfig{.ListPaneVisible = true}.Save(path);
    return !QFile::exists(path + QStringLiteral(".tmp"));
  }));
  EXPECT_EQ(Read(path), R"({"TreePaneVisible": true})");
}

TEST_F(SettingsFileTest, FolderInPlaceOfTheFileGivesDefaults) {
  ASSERT_TRUE(QDir().mkdir(PathOf(QStringLiteral("settings.json"))));
  EXPECT_EQ(UserConfig::Load(PathOf(QStringLiteral("settings.json"))), UserConfig::Default());
}

TEST_F(SettingsFileTest, EveryValidRecordReadsBackEqual) {
  // The numbers need an exact round trip: 0.1 + 0.2 is 0.30000000000000004, which takes 17
  // significant digits, and 5e-324 is the smallest double above zero. The strings need escapes and
  // characters beyond ASCII. The second record has no DensityPreset and the third an empty one,
  // and the two must stay distinct in the file.
  const std::vector<UserConfig> records = {
      UserConfig::Default(),
      {.TreePaneVisible = true,
       .MiddlePaneVisible = false,
       .ListPaneVisible = true,
       .TreePaneWidth = 100.5,
       .ListPaneWidth = 0.1 + 0.2,
       .ThemeName = std::nullopt,
       .ListSortColumn = QStringLiteral("Size"),
       .ListSortDescending = false,
       .WorkerCountOverride = 7,
       .FollowSymlinks = true,
       .CrossFilesystemBoundaries = false,
       .DensityPreset = std::nullopt,
       .FreeSpaceVisible = false},
      {.TreePaneWidth = 1e300,
       .ListPaneWidth = 5e-324,
       .ThemeName = QStringLiteral("Quote \" backslash \\ slash / tab \t newline \n bell \a"),
       .ListSortColumn = QString::fromUtf8("Größe 名前 😀"),
       .WorkerCountOverride = std::numeric_limits<int32_t>::max(),
       .DensityPreset = QString()},
  };
  const QString path = PathOf(QStringLiteral("settings.json"));
  for (const UserConfig& record : records) {
    record.Save(path);
    EXPECT_EQ(UserConfig::Load(path), record) << Read(path);
  }
}

// A usable width is finite and above zero, and a usable count is at least 1. In the first record
// the widths go back to 240 and 320, and the count to no value.
TEST(UserConfigTest, SanitizedReplacesUnusableWidthsAndCounts) {
  const UserConfig odd{.TreePaneWidth = -5,
                       .ListPaneWidth = std::numeric_limits<double>::infinity(),
                       .WorkerCountOverride = 0};
  EXPECT_EQ(odd.Sanitized(), UserConfig::Default());
  // NaN fails every ordered comparison, so a test such as "width <= 0" alone would let it through.
  EXPECT_EQ(UserConfig{.TreePaneWidth = std::nan("")}.Sanitized(), UserConfig::Default());
  const UserConfig fine{.TreePaneWidth = 0.5, .ListPaneWidth = 4000, .WorkerCountOverride = 1};
  EXPECT_EQ(fine.Sanitized(), fine);
}

TEST(UserConfigTest, TextFormListsMembersInFileOrder) {
  EXPECT_EQ(UserConfig::Default().ToString(),
            "UserConfig { TreePaneVisible = false, MiddlePaneVisible = true, "
            "ListPaneVisible = false, TreePaneWidth = 240, ListPaneWidth = 320, "
            "ThemeName = \"Dark\", ListSortColumn = null, ListSortDescending = true, "
            "WorkerCountOverride = null, FollowSymlinks = false, "
            "CrossFilesystemBoundaries = true, DensityPreset = \"Comfortable\", "
            "FreeSpaceVisible = true }");
}

}  // namespace
}  // namespace tamsek
