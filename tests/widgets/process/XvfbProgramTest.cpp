// The built program on a virtual X display: it starts a real window, scans the folder it was
// given, answers while it stays up, and ends with exit code 0 when its window is closed, without
// a crash-log record.
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <set>

#include "process/ProgramRun.h"
#include "process/XDisplay.h"

namespace tamsek::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Waits until every watched directory has been opened and closed again by someone: the scan has
// listed it. Watches are made before the program starts.
class ListingWatch {
 public:
  explicit ListingWatch(const QStringList& directories) : fd_(inotify_init1(IN_CLOEXEC)) {
    for (const QString& directory : directories) {
      const int wd = inotify_add_watch(fd_, QFile::encodeName(directory).constData(),
                                       IN_CLOSE_NOWRITE | IN_ONLYDIR);
      if (wd >= 0) waiting_.insert(wd);
    }
  }
  ~ListingWatch() { close(fd_); }

  bool WaitAllListed(milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    alignas(inotify_event) char buffer[4096];
    while (!waiting_.empty()) {
      const auto left =
          std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd descriptor{fd_, POLLIN, 0};
      if (left.count() <= 0 || poll(&descriptor, 1, static_cast<int>(left.count())) <= 0)
        return false;
      const ssize_t length = read(fd_, buffer, sizeof buffer);
      for (ssize_t offset = 0; offset < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
        // An event for the watched directory itself carries no name.
        if (event->len == 0 && (event->mask & IN_CLOSE_NOWRITE) != 0) waiting_.erase(event->wd);
        offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return true;
  }

 private:
  int fd_;
  std::set<int> waiting_;
};

class XvfbProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XvfbServer::Available()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(home_.IsValid());
    ASSERT_TRUE(server_.Start());
  }

  // A folder of 24 directories with a few files each; answers every directory in it.
  QStringList MakeFolder(const QString& root) const {
    QStringList directories{root};
    for (int d = 0; d < 24; ++d) {
      const QString directory = root + QStringLiteral("/dir%1").arg(d);
      QDir().mkpath(directory);
      directories << directory;
      for (int f = 0; f < 5; ++f) {
        QFile file(directory + QStringLiteral("/file%1.bin").arg(f));
        if (file.open(QIODevice::WriteOnly)) file.write(QByteArray((d + 1) * (f + 1) * 512, 'x'));
      }
    }
    return directories;
  }

  // Keeps a picture of the screen for a person to look at, once the window has changed from
  // `shown` and then looks the same in three grabs in a row, each after an answered ping (at
  // most 100 grabs). Nothing is asserted on it.
  static void SaveSettledScreenshot(XClient& display, xcb_window_t window, const QImage& shown) {
    QImage last;
    int same = 0;
    for (int grab = 0; grab < 100 && same < 3; ++grab) {
      if (!display.Ping(window, seconds(10))) break;
      const QImage image = display.Grab();
      same = image != shown && image == last ? same + 1 : 0;
      last = image;
    }
    const QString shots = QString::fromUtf8(TAMSEK_SCREENSHOT_DIR);
    QDir().mkpath(shots);
    last.save(shots + QStringLiteral("/xvfb-window.png"));
  }

  ProgramHome home_;
  XvfbServer server_;
};

TEST_F(XvfbProgramTest, ScansItsFolderStaysUpAndEndsWhenClosed) {
  XClient display(server_.Display());
  ASSERT_TRUE(display.IsConnected());
  const QString folder = home_.Path() + QStringLiteral("/scan");
  const QStringList directories = MakeFolder(folder);
  ListingWatch listing(directories);

  QProcess program;
  program.setProcessEnvironment(home_.Environment(server_.Display()));
  program.setProcessChannelMode(QProcess::ForwardedOutputChannel);
  program.start(ProgramPath(), {folder});
  ASSERT_TRUE(program.waitForStarted());

  const std::optional<xcb_window_t> window =
      display.WaitForWindow(QStringLiteral("Tamsek"), seconds(30));
  ASSERT_TRUE(window) << "no window titled Tamsek";
  ASSERT_TRUE(display.Ping(*window, seconds(10)));
  const QImage shown = display.Grab();
  EXPECT_TRUE(listing.WaitAllListed(seconds(30))) << "the folder was not scanned";
  // An answered ping after the listing: the window's event loop runs.
  EXPECT_TRUE(display.Ping(*window, seconds(10)));
  EXPECT_EQ(program.state(), QProcess::Running);
  SaveSettledScreenshot(display, *window, shown);
  EXPECT_EQ(program.state(), QProcess::Running);

  display.RequestClose(*window);
  ASSERT_TRUE(program.waitForFinished(15'000)) << "the program did not end";
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
  EXPECT_FALSE(QFileInfo::exists(home_.CrashLogPath()));
}

TEST_F(XvfbProgramTest, ClosedDuringALongScanItEndsPromptly) {
  XClient display(server_.Display());
  ASSERT_TRUE(display.IsConnected());
  QProcess program;
  program.setProcessEnvironment(home_.Environment(server_.Display()));
  program.setProcessChannelMode(QProcess::ForwardedOutputChannel);
  program.start(ProgramPath(), {QStringLiteral("/usr")});
  ASSERT_TRUE(program.waitForStarted());
  const std::optional<xcb_window_t> window =
      display.WaitForWindow(QStringLiteral("Tamsek"), seconds(30));
  ASSERT_TRUE(window);
  ASSERT_TRUE(display.Ping(*window, seconds(10)));
  display.RequestClose(*window);
  ASSERT_TRUE(program.waitForFinished(15'000)) << "the program did not end";
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
  EXPECT_FALSE(QFileInfo::exists(home_.CrashLogPath()));
  EXPECT_FALSE(QFileInfo::exists(home_.SettingsPath()));
}

// Waits until someone reads from the file: the watch is made before the program starts.
class ReadWatch {
 public:
  explicit ReadWatch(const QString& file) : fd_(inotify_init1(IN_CLOEXEC)) {
    inotify_add_watch(fd_, QFile::encodeName(file).constData(), IN_ACCESS);
  }
  ~ReadWatch() { close(fd_); }

  bool WaitForRead(milliseconds timeout) {
    pollfd descriptor{fd_, POLLIN, 0};
    return poll(&descriptor, 1, static_cast<int>(timeout.count())) == 1;
  }

 private:
  int fd_;
};

TEST_F(XvfbProgramTest, ClosedWhileAPlanIsReadItEndsPromptly) {
  // One file line, then 768 Mi blank lines: valid all the way, and read whole it takes tens of
  // seconds. Closing the window while it is read must not wait for that.
  const QString plan = home_.Path() + QStringLiteral("/plan.txt");
  {
    QFile file(plan);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("1\t/plan/x.bin\n");
    const QByteArray blank_lines(1 << 20, '\n');
    for (int i = 0; i < 768; ++i) ASSERT_EQ(file.write(blank_lines), blank_lines.size());
  }
  XClient display(server_.Display());
  ASSERT_TRUE(display.IsConnected());
  ReadWatch reading(plan);
  QProcess program;
  program.setProcessEnvironment(home_.Environment(server_.Display()));
  program.setProcessChannelMode(QProcess::ForwardedOutputChannel);
  program.start(ProgramPath(), {QStringLiteral("--fake-scan"), plan});
  ASSERT_TRUE(program.waitForStarted());
  const std::optional<xcb_window_t> window =
      display.WaitForWindow(QStringLiteral("Tamsek"), seconds(30));
  ASSERT_TRUE(window);
  ASSERT_TRUE(reading.WaitForRead(seconds(30))) << "the plan was not read";
  ASSERT_TRUE(display.Ping(*window, seconds(10)));

  const auto closed = std::chrono::steady_clock::now();
  display.RequestClose(*window);
  ASSERT_TRUE(program.waitForFinished(60'000)) << "the program did not end";
  EXPECT_LT(std::chrono::steady_clock::now() - closed, seconds(5));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
  EXPECT_FALSE(QFileInfo::exists(home_.CrashLogPath()));
}

}  // namespace
}  // namespace tamsek::testing
