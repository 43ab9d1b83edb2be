// The built program on a virtual X display: it starts a real window, scans the folder it was
// given, answers while it stays up, and ends with exit code 0 when its window is closed, without
// a crash-log record.
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "Program/ProgramRun.h"
#include "Program/XDisplay.h"
#include "support/CaseName.h"

namespace tamsek {
namespace {

using testing::ProgramHome;
using testing::ProgramPath;
using testing::StartProgram;
using testing::XClient;
using testing::XvfbServer;

using std::chrono::milliseconds;
using std::chrono::seconds;

// Waits until every watched file or directory has been opened and closed again by someone: the
// program has read the file, or the scan has listed the directory. Watches are made before the
// program starts. Anyone's reading counts (another scan of the same disk too): tests that need
// to know it was the program also look at what it shows.
class ReadWatch {
 public:
  explicit ReadWatch(const QList<QByteArray>& paths) : fd_(inotify_init1(IN_CLOEXEC)) {
    for (const QByteArray& path : paths) {
      const int wd = inotify_add_watch(fd_, path.constData(), IN_CLOSE_NOWRITE);
      EXPECT_GE(wd, 0) << "cannot watch " << path.toStdString();
      if (wd >= 0) waiting_.insert(wd);
    }
  }
  ~ReadWatch() { close(fd_); }

  bool WaitAllRead(milliseconds timeout) {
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
        // An event for the watched item itself carries no name.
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

QList<QByteArray> Encoded(const QStringList& paths) {
  QList<QByteArray> encoded;
  for (const QString& path : paths) encoded.append(QFile::encodeName(path));
  return encoded;
}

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
  ReadWatch listing(Encoded(directories));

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
  EXPECT_TRUE(listing.WaitAllRead(seconds(30))) << "the folder was not scanned";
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

// Waits until someone starts reading the file (while it is still being read): the watch is made
// before the program starts.
class FirstReadWatch {
 public:
  explicit FirstReadWatch(const QString& file) : fd_(inotify_init1(IN_CLOEXEC)) {
    inotify_add_watch(fd_, QFile::encodeName(file).constData(), IN_ACCESS);
  }
  ~FirstReadWatch() { close(fd_); }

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
  FirstReadWatch reading(plan);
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

// Two command lines that must leave the screen alike: the program's own line, and the same with
// something added that the program must not act on or must take as it stands. "{folder}" stands
// for a folder and "{plan}" and "{odd plan}" for two copies of one plan; the folder's name and the
// odd plan's are not valid UTF-8.
struct SameScreenCase {
  const char* name;
  std::vector<const char*> reference;
  std::vector<const char*> arguments;
};
void PrintTo(const SameScreenCase& c, std::ostream* os) { *os << c.name; }

class SameScreen : public XvfbProgramTest, public ::testing::WithParamInterface<SameScreenCase> {
 protected:
  void SetUp() override {
    XvfbProgramTest::SetUp();
    if (IsSkipped()) return;
    const QByteArray home = QFile::encodeName(home_.Path());
    made_ = home + "/scan";
    places_ = {{"{folder}", home + "/bad\xff"
                                   "folder"},
               {"{plan}", home + "/plan.txt"},
               {"{odd plan}", home + "/odd\xfe\xff.txt"}};
    const QList<QByteArray> directories = Encoded(MakeFolder(QFile::decodeName(made_)));
    const QByteArray& folder = places_["{folder}"];
    ASSERT_EQ(::rename(made_.constData(), folder.constData()), 0);
    for (const QByteArray& directory : directories) {
      folder_listing_.append(folder + directory.mid(made_.size()));
    }
    // On a drive of its own: below "/" the program would first ask which of the machine's
    // mounts to include.
    const QByteArray plan =
        "600\tC:\\plan\\a\\x.bin\n300\tC:\\plan\\b\\y.bin\n100\tC:\\plan\\top.txt\n";
    for (const char* name : {"{plan}", "{odd plan}"}) {
      // Made through the descriptor: a name that is not UTF-8 survives no QString.
      QFile file;
      const int fd = ::open(places_[name].constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      ASSERT_GE(fd, 0);
      ASSERT_TRUE(file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
      ASSERT_EQ(file.write(plan), plan.size());
    }
  }

  // QTemporaryDir removes no name that is not valid UTF-8: those go first, by their bytes.
  void TearDown() override {
    if (places_.empty()) return;
    ::rename(places_["{folder}"].constData(), made_.constData());
    ::unlink(places_["{odd plan}"].constData());
  }

  // The screen once the program started with `arguments` has read what they name and then shows
  // `expected`; with none expected, once it has stayed the same for a second (the program
  // refreshes at least every 250 ms while anything changes). Then the window is closed.
  QImage RunUntilShown(XClient& display, const std::vector<const char*>& arguments,
                       const std::optional<QImage>& expected) {
    QList<QByteArray> given;
    QList<QByteArray> read;
    for (const char* argument : arguments) {
      const auto place = places_.find(argument);
      if (place == places_.end()) {
        given.append(argument);
        continue;
      }
      given.append(place->second);
      read.append(place->first == "{folder}" ? folder_listing_ : QList<QByteArray>{place->second});
    }
    display.ParkPointer();
    ReadWatch watch(read);
    QProcess program;
    program.setProcessEnvironment(home_.Environment(server_.Display()));
    program.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    StartProgram(program, given);
    EXPECT_TRUE(program.waitForStarted());
    const std::optional<xcb_window_t> window =
        display.WaitForWindow(QStringLiteral("Tamsek"), seconds(30));
    QImage last;
    if (window) {
      EXPECT_TRUE(watch.WaitAllRead(seconds(30))) << "what the arguments name was not read";
      const auto deadline = std::chrono::steady_clock::now() + seconds(30);
      auto unchanged_since = std::chrono::steady_clock::now();
      while (std::chrono::steady_clock::now() < deadline && display.Ping(*window, seconds(10))) {
        const QImage image = display.Grab();
        const auto now = std::chrono::steady_clock::now();
        if (image != last) unchanged_since = now;
        last = image;
        if (expected ? image == *expected : now - unchanged_since >= seconds(1)) break;
      }
      display.RequestClose(*window);
    } else {
      ADD_FAILURE() << "no window titled Tamsek";
      program.kill();
    }
    EXPECT_TRUE(program.waitForFinished(15'000)) << "the program did not end";
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(home_.CrashLogPath()));
    return last;
  }

  static void SaveScreenshot(const QImage& image, const QString& name) {
    const QString shots = QString::fromUtf8(TAMSEK_SCREENSHOT_DIR);
    QDir().mkpath(shots);
    image.save(shots + u'/' + name + QStringLiteral(".png"));
  }

  QByteArray made_;
  QList<QByteArray> folder_listing_;
  std::map<std::string, QByteArray> places_;
};

TEST_P(SameScreen, AsTheProgramsOwnCommandLine) {
  XClient display(server_.Display());
  ASSERT_TRUE(display.IsConnected());
  // The window as it opens with nothing to do, and the program's own line, which must show more.
  const QImage idle = RunUntilShown(display, {}, std::nullopt);
  const QImage reference = RunUntilShown(display, GetParam().reference, std::nullopt);
  ASSERT_FALSE(reference.isNull());
  ASSERT_TRUE(reference != idle) << "the program's own command line was not acted on";
  const QImage shown = RunUntilShown(display, GetParam().arguments, reference);
  const QString name = QStringLiteral("command-line-") + QString::fromLatin1(GetParam().name);
  SaveScreenshot(reference, name + QStringLiteral("-reference"));
  SaveScreenshot(shown, name);
  EXPECT_TRUE(shown == reference) << "the screens differ; see " << name.toStdString() << ".png";
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, SameScreen,
    ::testing::Values(
        SameScreenCase{"QtStyleOption", {"{folder}"}, {"-style", "{folder}"}},
        SameScreenCase{"QtReverseOption", {"{folder}"}, {"-reverse", "{folder}"}},
        SameScreenCase{
            "QtGeometryOption", {"{folder}"}, {"-geometry", "640x480+40+40", "{folder}"}},
        SameScreenCase{"QtPlatformOption", {"{folder}"}, {"-platform", "offscreen", "{folder}"}},
        SameScreenCase{
            "PlanNameNotUtf8", {"--fake-scan", "{plan}"}, {"--fake-scan", "{odd plan}"}}),
    testing::CaseName());

}  // namespace
}  // namespace tamsek
