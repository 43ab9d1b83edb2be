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
#include <QFileInfo>
#include <QTemporaryDir>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "Configuration/UserConfig.h"
#include "Configuration/UserConfigJson.h"

extern char** environ;

namespace tamsek {
namespace {

constexpr char kWriterVariable[] = "TAMSEK_TEST_SETTINGS_WRITER";
constexpr int kSavesPerWriter = 5000;

// What each writer saves: long records of different lengths, so that writes take long enough to
// overlap, and one torn over the other shows.
UserConfig WriterRecord(int writer) {
  if (writer == 0) {
    return {.TreePaneWidth = 123.25,
            .ThemeName = QString(8'000, u'a'),
            .ListSortColumn = QStringLiteral("Size")};
  }
  return {.ListPaneVisible = true, .ThemeName = QString(3'000, u'b')};
}

// Writer mode: "<writer>:<path>" in the variable. A writer says on standard output that it is
// ready, and saves once standard input reaches its end, which the reader makes happen when both
// are ready: so their saves overlap however long each took to start.
[[maybe_unused]] const bool kRanAsWriter = [] {
  const char* request = std::getenv(kWriterVariable);
  if (request == nullptr) return false;
  char gate = 'r';
  if (write(STDOUT_FILENO, &gate, 1) != 1) _exit(1);
  while (read(STDIN_FILENO, &gate, 1) > 0) {
  }
  const QString text = QString::fromLocal8Bit(request);
  const UserConfig record = WriterRecord(text.section(u':', 0, 0).toInt());
  const QString path = text.section(u':', 1);
  for (int save = 0; save < kSavesPerWriter; ++save) record.Save(path);
  _exit(0);
}();

// Starts this program as a writer that reads `gate` and writes `ready`; -1 when it cannot.
pid_t StartWriter(int writer, const QString& path, int gate, int ready) {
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
  posix_spawn_file_actions_adddup2(&actions, ready, STDOUT_FILENO);
  pid_t child = -1;
  const int failed = posix_spawn(&child, program, &actions, nullptr, arguments, environment.data());
  posix_spawn_file_actions_destroy(&actions);
  return failed == 0 ? child : -1;
}

// A folder in memory where the system has one: forcing thousands of saves to a disk that others
// keep busy would take most of the test's time, and what is tested here is the replacing.
QString FolderTemplate() {
  const QFileInfo memory(QStringLiteral("/dev/shm"));
  const QString base = memory.isDir() && memory.isWritable() ? memory.filePath() : QDir::tempPath();
  return base + QStringLiteral("/tamsek-settings-writers-XXXXXX");
}

TEST(SettingsWritersTest, TwoWritingInstancesNeverTearTheFile) {
  QTemporaryDir folder(FolderTemplate());
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("settings.json"));
  WriterRecord(0).Save(path);

  std::array<int, 2> gate{};
  std::array<int, 2> ready{};
  ASSERT_EQ(pipe2(gate.data(), O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(ready.data(), O_CLOEXEC), 0);
  std::vector<pid_t> writers;
  for (int writer = 0; writer < 2; ++writer) {
    const pid_t child = StartWriter(writer, path, gate[0], ready[1]);
    EXPECT_GT(child, 0);
    if (child > 0) writers.push_back(child);
  }
  close(gate[0]);
  close(ready[1]);  // a writer that ends early ends the wait below too
  char ignored = 0;
  for (size_t waiting = writers.size(); waiting > 0 && read(ready[0], &ignored, 1) == 1;) --waiting;
  close(ready[0]);
  close(gate[1]);  // both writers start now

  // Each snapshot is compared byte for byte with the two files the writers make: stricter than
  // loading it, and quick, so that the reader sees as many states of the file as it can.
  const std::array<std::string, 2> saved = {*UserConfigJson::Serialize(WriterRecord(0)),
                                            *UserConfigJson::Serialize(WriterRecord(1))};
  int snapshots = 0;
  int torn = 0;
  std::string example;
  std::vector<int> statuses;
  while (!writers.empty()) {
    QFile file(path);
    const std::string seen =
        file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "(unreadable)";
    ++snapshots;
    if (seen != saved[0] && seen != saved[1] && torn++ == 0) example = seen.substr(0, 300);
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
