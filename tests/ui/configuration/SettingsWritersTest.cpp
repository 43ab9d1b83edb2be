// Two running instances save the same settings file while a third reads it: every snapshot must
// be one of the saved records whole. The writers are this test program started again in writer
// mode, which saves before any test runs and ends there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "Configuration/UserConfig.h"

extern char** environ;

namespace tamsek {

void PrintTo(const UserConfig& config, std::ostream* out);

namespace {

constexpr char kWriterVariable[] = "TAMSEK_TEST_SETTINGS_WRITER";
constexpr int kSavesPerWriter = 1000;

// What each writer saves: records of different lengths, so that one torn over the other shows.
UserConfig WriterRecord(int writer) {
  if (writer == 0) {
    return {.TreePaneWidth = 123.25,
            .ThemeName = QString(200, u'a'),
            .ListSortColumn = QStringLiteral("Size")};
  }
  return {.ListPaneVisible = true, .ThemeName = QStringLiteral("b")};
}

// Writer mode: "<writer>:<path>" in the variable. The saves start once standard input reaches its
// end, which the reader makes happen for both writers at once.
[[maybe_unused]] const bool kRanAsWriter = [] {
  const char* request = std::getenv(kWriterVariable);
  if (request == nullptr) return false;
  char ignored = 0;
  while (read(STDIN_FILENO, &ignored, 1) > 0) {
  }
  const QString text = QString::fromLocal8Bit(request);
  const UserConfig record = WriterRecord(text.section(u':', 0, 0).toInt());
  const QString path = text.section(u':', 1);
  for (int save = 0; save < kSavesPerWriter; ++save) record.Save(path);
  _exit(0);
}();

// Starts this program as a writer whose standard input is `gate`; -1 when it cannot.
pid_t StartWriter(int writer, const QString& path, int gate) {
  const std::string request =
      std::string(kWriterVariable) + '=' + std::to_string(writer) + ':' + path.toStdString();
  std::vector<char*> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) environment.push_back(*entry);
  environment.push_back(const_cast<char*>(request.c_str()));
  environment.push_back(nullptr);
  char program[] = "/proc/self/exe";
  char* arguments[] = {program, nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, gate, STDIN_FILENO);
  pid_t child = -1;
  const int failed = posix_spawn(&child, program, &actions, nullptr, arguments, environment.data());
  posix_spawn_file_actions_destroy(&actions);
  return failed == 0 ? child : -1;
}

TEST(SettingsWritersTest, TwoWritingInstancesNeverTearTheFile) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("settings.json"));
  WriterRecord(0).Save(path);

  std::array<int, 2> gate{};
  ASSERT_EQ(pipe2(gate.data(), O_CLOEXEC), 0);
  std::vector<pid_t> writers;
  for (int writer = 0; writer < 2; ++writer) {
    const pid_t child = StartWriter(writer, path, gate[0]);
    EXPECT_GT(child, 0);
    if (child > 0) writers.push_back(child);
  }
  close(gate[0]);
  close(gate[1]);  // both writers start now

  int snapshots = 0;
  int torn = 0;
  std::string example;
  std::vector<int> statuses;
  while (!writers.empty()) {
    const UserConfig seen = UserConfig::Load(path);
    ++snapshots;
    if (seen != WriterRecord(0) && seen != WriterRecord(1) && torn++ == 0) {
      QFile file(path);
      if (file.open(QIODevice::ReadOnly)) example = file.readAll().toStdString();
    }
    std::erase_if(writers, [&statuses](pid_t writer) {
      int status = 0;
      const pid_t ended = waitpid(writer, &status, WNOHANG);
      if (ended == 0) return false;
      statuses.push_back(ended == writer ? status : -1);  // -1: lost, counts as a failure
      return true;
    });
  }

  EXPECT_EQ(torn, 0) << "of " << snapshots << " snapshots, for example:\n" << example;
  EXPECT_EQ(statuses.size(), 2u);
  for (const int status : statuses) EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("settings.json")});
}

}  // namespace
}  // namespace tamsek
