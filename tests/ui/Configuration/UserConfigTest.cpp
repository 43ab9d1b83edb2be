#include "Configuration/UserConfig.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <unistd.h>

#include "Configuration/UserConfigJson.h"
#include "support/AsNobody.h"
#include "support/ui/SizedFile.h"

namespace tamsek {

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
  void SetUp() override { ASSERT_TRUE(temporary_.isValid()); }

  QString PathOf(const QString& name) const { return temporary_.filePath(name); }

  static void Write(const QString& path, const std::string& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }

  static std::string Read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "(unreadable)";
    return file.readAll().toStdString();
  }

  QStringList Entries(const QString& folder = {}) const {
    return QDir(folder.isEmpty() ? temporary_.path() : folder)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  }

  QTemporaryDir temporary_;
};

TEST_F(SettingsFileTest, DefaultsAreWrittenByteForByteInFileOrder) {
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

TEST_F(SettingsFileTest, SaveReplacesTheOldFileAndLeavesNothingElse) {
  const QString path = PathOf(QStringLiteral("settings.json"));
  Write(path, "old, and longer than the record that replaces it");
  const UserConfig changed{.ListPaneVisible = true, .ThemeName = QStringLiteral("Light")};
  changed.Save(path);
  EXPECT_EQ(UserConfig::Load(path), changed);
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("settings.json")});
}

TEST_F(SettingsFileTest, FailedSavesLeaveTheOldFileAndNoTemporaryFile) {
  const QString path = PathOf(QStringLiteral("settings.json"));
  Write(path, "old");
  // A width that JSON cannot hold is not written as something else.
  UserConfig{.TreePaneWidth = std::numeric_limits<double>::quiet_NaN()}.Save(path);
  EXPECT_EQ(Read(path), "old");
  // A folder in place of the file: the rename over it fails, and the written copy goes.
  const QString blocked = PathOf(QStringLiteral("blocked/settings.json"));
  ASSERT_TRUE(QDir().mkpath(blocked));
  UserConfig{.ListPaneVisible = true}.Save(blocked);
  EXPECT_EQ(Entries(PathOf(QStringLiteral("blocked"))),
            QStringList{QStringLiteral("settings.json")});
}

TEST_F(SettingsFileTest, AFileOverTheSizeCapIsBrokenAndNotRead) {
  struct Case {
    const char* label;
    qint64 size;
    testing::Fill fill;
    bool loads;
  };
  const Case cases[] = {
      {"at the cap", UserConfig::kMaxFileBytes, testing::Fill::Spaces, true},
      {"one byte over", UserConfig::kMaxFileBytes + 1, testing::Fill::Spaces, false},
      {"3 GiB", qint64{3} << 30, testing::Fill::Hole, false},
  };
  const QString path = PathOf(QStringLiteral("settings.json"));
  for (const Case& c : cases) {
    testing::WriteSizedFile(path, R"({"TreePaneVisible": true})", c.size, c.fill);
    EXPECT_EQ(UserConfig::Load(path),
              c.loads ? UserConfig{.TreePaneVisible = true} : UserConfig::Default())
        << c.label;
  }
}

TEST_F(SettingsFileTest, SavesNeverWriteThroughALinkBesideTheFile) {
  const QString path = PathOf(QStringLiteral("settings.json"));
  const QString victim = PathOf(QStringLiteral("victim"));
  Write(victim, "precious");
  for (const QString& planted : {QStringLiteral(".tmp"), QStringLiteral(".tmp.tmp")}) {
    ASSERT_EQ(symlink(QFile::encodeName(victim).constData(),
                      QFile::encodeName(path + planted).constData()),
              0);
  }
  const UserConfig changed{.ListPaneVisible = true};
  changed.Save(path);
  EXPECT_EQ(UserConfig::Load(path), changed);
  EXPECT_EQ(Read(victim), "precious");
}

// Settings kept elsewhere (say with the user's dotfiles) and linked into place stay so: the save
// goes to the linked file, and the link stays.
TEST_F(SettingsFileTest, ASettingsFileThatIsALinkStaysALinkAndItsTargetIsSaved) {
  struct Case {
    const char* label;
    std::vector<const char*> links;  // each names the next; the first is the settings file
    const char* target;              // relative to the temporary folder
  };
  const Case cases[] = {
      {"absolute", {}, "dotfiles/settings.json"},
      {"relative", {"../dotfiles/settings.json"}, "dotfiles/settings.json"},
      {"chain", {"second", "../dotfiles/settings.json"}, "dotfiles/settings.json"},
      {"to a file not there yet", {}, "dotfiles/new.json"},
  };
  const UserConfig changed{.ListPaneVisible = true, .ThemeName = QStringLiteral("Light")};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("config")));
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("dotfiles")));
    const QString target = folder.filePath(QString::fromUtf8(c.target));
    if (QString::fromUtf8(c.target).endsWith(u"settings.json")) Write(target, "{}");
    std::vector<QByteArray> chain = {QFile::encodeName(target)};
    if (!c.links.empty()) {
      chain.clear();
      for (const char* link : c.links) chain.emplace_back(link);
    }
    const QString path = folder.filePath(QStringLiteral("config/settings.json"));
    QString link_path = path;
    for (const QByteArray& next : chain) {
      ASSERT_EQ(symlink(next.constData(), QFile::encodeName(link_path).constData()), 0);
      link_path = folder.filePath(QStringLiteral("config/") + QString::fromUtf8(next));
    }

    changed.Save(path);
    EXPECT_TRUE(QFileInfo(path).isSymbolicLink());
    EXPECT_EQ(UserConfig::Load(target), changed);
    EXPECT_EQ(UserConfig::Load(path), changed);
    EXPECT_EQ(Entries(folder.filePath(QStringLiteral("dotfiles"))),
              QStringList{QFileInfo(target).fileName()});
  }
}

TEST_F(SettingsFileTest, SaveIntoAFolderThatCannotBeMadeWritesNothing) {
  Write(PathOf(QStringLiteral("blocker")), "a file where a folder should be");
  UserConfig::Default().Save(PathOf(QStringLiteral("blocker/Tamsek/settings.json")));
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("blocker")});
}

TEST_F(SettingsFileTest, RefusalsGiveDefaultsAndKeepTheOldFile) {
  const QString folder = PathOf(QStringLiteral("shared"));
  const QString path = folder + QStringLiteral("/settings.json");
  ASSERT_TRUE(QDir().mkdir(folder));
  Write(path, R"({"TreePaneVisible": true})");
  ASSERT_TRUE(QFile::setPermissions(
      temporary_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther));
  ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadOther | QFile::ExeOther));
  ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));

  EXPECT_TRUE(testing::RunsTrueUnprivileged([&] {
    if (UserConfig::Load(path) != UserConfig::Default()) return false;
    UserConfig{.ListPaneVisible = true}.Save(path);
    return Entries(folder) == QStringList{QStringLiteral("settings.json")};
  }));
  EXPECT_EQ(Read(path), R"({"TreePaneVisible": true})");
}

TEST_F(SettingsFileTest, FolderInPlaceOfTheFileGivesDefaults) {
  ASSERT_TRUE(QDir().mkdir(PathOf(QStringLiteral("settings.json"))));
  EXPECT_EQ(UserConfig::Load(PathOf(QStringLiteral("settings.json"))), UserConfig::Default());
}

TEST_F(SettingsFileTest, EveryValidRecordReadsBackEqual) {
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

TEST(UserConfigTest, SanitizedReplacesUnusableWidthsAndCounts) {
  const UserConfig odd{.TreePaneWidth = -5,
                       .ListPaneWidth = std::numeric_limits<double>::infinity(),
                       .WorkerCountOverride = 0};
  EXPECT_EQ(odd.Sanitized(), UserConfig::Default());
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
