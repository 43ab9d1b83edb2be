#include "platform/linux/LinuxPlatformShell.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <future>
#include <sstream>

#include "TempTree.h"
#include "platform/PlatformShellException.h"
#include "platform/PlatformShellFactory.h"

namespace tamsek {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

// Stand-ins for which, xdg-open, gio and nautilus, first on PATH. Each desktop command writes
// its arguments, NUL-separated, to <name>.args and behaves as <name>.mode says: "fail" writes
// "  boom" and a line end to standard error and exits 2, "flood" writes 4 MB to each output and
// exits 3, "hang" waits (see WaitingStandIn). `which` finds a command when a file has-<name>
// exists and waits for the name "slow".
class StandIns {
 public:
  StandIns() {
    std::string pattern = "/tmp/tamsek-standins-XXXXXX";
    // mkdtemp writes the chosen name over the X characters, so the string must be writable and is
    // read only afterwards.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    dir_ = pattern;
    // Two FIFOs link a waiting script with the test: one carries its process id out, the other the
    // line that ends it.
    mkfifo(Path("waiting").c_str(), 0600);
    mkfifo(Path("release").c_str(), 0600);
    // A waiting stand-in hands its process id to the test, then reads a line from the test.
    const std::string wait = "echo $$ > " + Path("waiting") + "; read line < " + Path("release");
    // The script ends with the status of its file test, so it succeeds exactly when the has- file
    // exists.
    Write("which", "case \"$1\" in slow) " + wait + "; exit 0 ;; esac\n" + "[ -e " + Path("has-") +
                       "\"$1\" ]\n");
    for (const char* command : {"xdg-open", "gio", "nautilus"}) {
      std::string name = command;
      // The arguments are written before the mode is looked at, so a failing command leaves them
      // too. With no mode file, no case matches and the script ends with 0.
      Write(name, "printf '%s\\0' \"$@\" > " + Path(name + ".args") + "\n" + "case \"$(cat " +
                      Path(name + ".mode") + " 2>/dev/null)\" in\n" +
                      "  fail) printf '  boom\\n' >&2; exit 2 ;;\n" +
                      "  flood) head -c 4000000 /dev/zero | tr '\\0' o;"
                      " head -c 4000000 /dev/zero | tr '\\0' x >&2; exit 3 ;;\n" +
                      "  hang) " + wait + "; exit 0 ;;\n" + "esac\n");
    }
  }
  ~StandIns() {
    std::error_code error;
    // The overload with an error code is used because an exception must not leave a destructor.
    std::filesystem::remove_all(dir_, error);
    if (error) ADD_FAILURE() << "cannot remove " << dir_ << ": " << error.message();
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  const std::string& Dir() const { return dir_; }

  void Set(const std::string& name, const std::string& contents) const {
    // The temporary stream is closed at the end of the statement, so the contents are on file
    // before a command can read them.
    std::ofstream(Path(name)) << contents;
  }
  // The result is ignored on purpose: the file may not exist.
  void Clear(const std::string& name) const { unlink(Path(name).c_str()); }
  std::vector<std::string> ArgumentsOf(const std::string& command) const {
    std::ifstream file(Path(command + ".args"), std::ios::binary);
    std::vector<std::string> arguments;
    // Splitting at NUL keeps an argument with a line end in one piece. If the command never ran
    // there is no file, and the list is empty.
    for (std::string argument; std::getline(file, argument, '\0');) arguments.push_back(argument);
    return arguments;
  }

 private:
  void Write(const std::string& name, const std::string& body) const {
    // The script must be closed before it is started, since Linux refuses to execute a file that
    // is open for writing.
    std::ofstream(Path(name)) << "#!/bin/sh\n" << body;
    chmod(Path(name).c_str(), 0755);
  }

  std::string dir_;
};

// The one stand-in that waits: made once it has reached its wait, it tells whether that process
// still runs, and ends it and sees it gone before it goes itself, so no stand-in outlives its
// test or writes into a folder being removed.
class WaitingStandIn {
 public:
  explicit WaitingStandIn(const StandIns& stand_ins)
      : release_(open(stand_ins.Path("release").c_str(), O_RDWR | O_CLOEXEC)) {
    // Opening for reading blocks until the stand-in opens to write its process id.
    std::ifstream waiting(stand_ins.Path("waiting"));
    // Stays 0 when nothing could be read, and then no process is opened and Valid() is false.
    pid_t pid = 0;
    waiting >> pid;
    // A process descriptor keeps naming this one process even if its number is used again, and
    // poll can wait on it.
    if (pid > 0) process_ = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  }
  // A copy would close the same descriptors a second time.
  WaitingStandIn(const WaitingStandIn&) = delete;
  WaitingStandIn& operator=(const WaitingStandIn&) = delete;
  ~WaitingStandIn() {
    // Release comes before the close: a FIFO drops its unread line when its last open end is
    // closed, and the script would then wait on.
    Release();
    close(release_);
  }

  bool Valid() const { return release_ >= 0 && process_ >= 0; }
  // A timeout of 0 only looks at the process and returns at once.
  bool Running() const { return Valid() && !Ended(0); }

  // Lets the stand-in read its line and waits until its process has ended. The FIFO is open for
  // reading and writing here, so the line waits in it until the stand-in opens it.
  void Release() {
    // After the first call there is no process left, so the destructor can call this again without
    // harm.
    if (!Valid()) return;
    if (!released_) released_ = write(release_, "\n", 1) == 1;
    // Waits without a limit, so the process is gone once this returns.
    Ended(-1);
    close(process_);
    process_ = -1;
  }

 private:
  bool Ended(int timeout_ms) const {
    pollfd ended{process_, POLLIN, 0};
    int result;
    // A signal can interrupt poll before the process has ended, so the call is repeated.
    do {
      result = poll(&ended, 1, timeout_ms);
    } while (result < 0 && errno == EINTR);
    // The descriptor becomes readable when the process ends. A timeout gives 0, so it counts as
    // still running.
    return result == 1;
  }

  int release_;
  int process_ = -1;
  bool released_ = false;
};

// An exception pointer can only be read by throwing it again, so it must not be null here. Another
// type of exception gets a prefix, which keeps it from matching an expected message.
std::string MessageOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const PlatformShellException& e) {
    return e.what();
  } catch (const std::exception& e) {
    return std::string("not a PlatformShellException: ") + e.what();
  }
}

// Tells a failure that wraps another error from one that only carries a message.
bool HasUnderlyingError(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const PlatformShellException& e) {
    return e.UnderlyingError() != nullptr;
  } catch (...) {
    return false;
  }
}

class LinuxPlatformShellTest : public testing::TempTree {
 protected:
  static void SetUpTestSuite() {
    stand_ins_ = new StandIns();
    saved_path_ = getenv("PATH");
    setenv("PATH", (stand_ins_->Dir() + ":" + saved_path_).c_str(), 1);
  }
  static void TearDownTestSuite() {
    setenv("PATH", saved_path_.c_str(), 1);
    delete stand_ins_;
  }
  void SetUp() override {
    TempTree::SetUp();
    for (const char* name : {"xdg-open.mode", "gio.mode", "nautilus.mode", "xdg-open.args",
                             "gio.args", "nautilus.args"}) {
      stand_ins_->Clear(name);
    }
    stand_ins_->Set("has-gio", "");
    stand_ins_->Set("has-nautilus", "");
  }
  // Runs one operation (on a path, or a delete of a target given by its path alone) and waits for
  // its completion: "" on success, else the message.
  template <typename Operation>
  static std::string Run(IPlatformShell& shell, Operation operation, const std::string& path,
                         std::stop_token token = {}) {
    return MessageOf(RunForError(shell, operation, path, std::move(token)));
  }
  template <typename Operation>
  static std::exception_ptr RunForError(IPlatformShell& shell, Operation operation,
                                        const std::string& path, std::stop_token token = {}) {
    std::promise<std::exception_ptr> outcome;
    (shell.*operation)(path, std::move(token),
                       [&outcome](std::exception_ptr error) { outcome.set_value(error); });
    std::exception_ptr error = outcome.get_future().get();
    if (!error) throw std::logic_error("no failure");
    return error;
  }
  template <typename Operation>
  static void Succeeds(IPlatformShell& shell, Operation operation, const std::string& path) {
    std::promise<std::exception_ptr> outcome;
    (shell.*operation)(path, {},
                       [&outcome](std::exception_ptr error) { outcome.set_value(error); });
    std::exception_ptr error = outcome.get_future().get();
    EXPECT_FALSE(error) << MessageOf(error);
  }

  static StandIns* stand_ins_;
  static std::string saved_path_;
};

StandIns* LinuxPlatformShellTest::stand_ins_ = nullptr;
std::string LinuxPlatformShellTest::saved_path_;

TEST_F(LinuxPlatformShellTest, ConstructionAsksWhichForGioAndNautilus) {
  EXPECT_TRUE(LinuxPlatformShell().SupportsTrash());
  // The shell above has already been made, so the change shows only in the next one.
  stand_ins_->Clear("has-gio");
  LinuxPlatformShell without_gio;
  EXPECT_FALSE(without_gio.SupportsTrash());
  EXPECT_TRUE(without_gio.SupportsPropertiesDialog());
  stand_ins_->Clear("has-nautilus");
  EXPECT_FALSE(LinuxPlatformShell().SupportsPropertiesDialog());
}

TEST_F(LinuxPlatformShellTest, FactoryMakesTheLinuxShell) {
  std::unique_ptr<IPlatformShell> shell = PlatformShellFactory::Create();
  EXPECT_NE(dynamic_cast<LinuxPlatformShell*>(shell.get()), nullptr);
}

TEST_F(LinuxPlatformShellTest, WhichThatDoesNotEndWithinTwoSecondsMeansNotFound) {
  // The script stops while opening its FIFO, as nobody reads from it yet, so the time limit has to
  // end this call.
  EXPECT_FALSE(LinuxPlatformShell::WhichExists("slow"));
  WaitingStandIn slow_which(*stand_ins_);
  ASSERT_TRUE(slow_which.Valid());
  // Giving up on the answer does not end the process.
  EXPECT_TRUE(slow_which.Running());
  slow_which.Release();
  EXPECT_FALSE(LinuxPlatformShell::WhichExists("absent"));
  EXPECT_TRUE(LinuxPlatformShell::WhichExists("gio"));
}

TEST_F(LinuxPlatformShellTest, PathsReachTheCommandAsOneUntouchedArgument) {
  using namespace std::string_literals;
  LinuxPlatformShell shell;
  // Blanks, quotes, a line end, bytes that are not UTF-8 and shell syntax: each would be split,
  // altered or run if the path went through a shell or a text conversion.
  for (const std::string& path :
       {Path("with blanks  and 'quotes' \"too\""), Path("new\nline"), Path("caf\xC3\xA9"),
        Path("bad\xFF\xFEutf8"), Path("$(touch pwned); `x` & | > *"), Path("-rf")}) {
    Succeeds(shell, &IPlatformShell::OpenFileAsync, path);
    EXPECT_THAT(stand_ins_->ArgumentsOf("xdg-open"), ElementsAre(path));
  }
  // This file would appear in the working directory if the command substitution had been carried
  // out.
  EXPECT_FALSE(std::filesystem::exists("pwned"));
  // A relative name that looks like an option or a URL stays a file name.
  Succeeds(shell, &IPlatformShell::OpenFileAsync, "-v");
  // The prefix "./" keeps the meaning of the name but no longer starts with a dash or a scheme.
  EXPECT_THAT(stand_ins_->ArgumentsOf("xdg-open"), ElementsAre("./-v"));
  Succeeds(shell, &IPlatformShell::OpenFileAsync, "http://example");
  EXPECT_THAT(stand_ins_->ArgumentsOf("xdg-open"), ElementsAre("./http://example"));
}

TEST_F(LinuxPlatformShellTest, OpenFolderOpensTheItemsDirectory) {
  LinuxPlatformShell shell;
  MakeDir("dir");
  MakeFile("dir/file.txt");
  Succeeds(shell, &IPlatformShell::OpenFolderAsync, Path("dir"));
  EXPECT_THAT(stand_ins_->ArgumentsOf("xdg-open"), ElementsAre(Path("dir")));
  Succeeds(shell, &IPlatformShell::OpenFolderAsync, Path("dir/file.txt"));
  EXPECT_THAT(stand_ins_->ArgumentsOf("xdg-open"), ElementsAre(Path("dir")));
  // An item that does not exist is treated like a file: its parent is opened, and that folder is
  // not checked either.
  Succeeds(shell, &IPlatformShell::OpenFolderAsync, Path("dir/gone/file.txt"));
  EXPECT_THAT(stand_ins_->ArgumentsOf("xdg-open"), ElementsAre(Path("dir/gone")));
  Succeeds(shell, &IPlatformShell::OpenFolderAsync, "/");
  EXPECT_THAT(stand_ins_->ArgumentsOf("xdg-open"), ElementsAre("/"));
}

TEST_F(LinuxPlatformShellTest, FailingCommandReportsItsCodeAndTrimmedErrorOutput) {
  LinuxPlatformShell shell;
  stand_ins_->Set("xdg-open.mode", "fail");
  std::exception_ptr error = RunForError(shell, &IPlatformShell::OpenFileAsync, Path("x"));
  // The script writes two blanks before the word and a line end after it, and both are trimmed.
  EXPECT_EQ(MessageOf(error), "'xdg-open' exited with code 2: boom");
  // The command did run, so there is no system error behind the message.
  EXPECT_FALSE(HasUnderlyingError(error));
}

TEST_F(LinuxPlatformShellTest, CommandFloodingBothOutputsDoesNotHang) {
  LinuxPlatformShell shell;
  // 4 MB is far more than a pipe holds, so a command whose outputs are not both drained would
  // block in its write and never exit.
  stand_ins_->Set("xdg-open.mode", "flood");
  std::string message = Run(shell, &IPlatformShell::OpenFileAsync, Path("x"));
  const std::string prefix = "'xdg-open' exited with code 3: ";
  // The "x" comes from standard error; the "o" written to standard output must not show up.
  EXPECT_THAT(message, StartsWith(prefix + "xxxx"));
  // At most 64 * 1024 = 65536 of the 4000000 bytes are kept.
  EXPECT_LE(message.size(), prefix.size() + 64 * 1024);
}

TEST_F(LinuxPlatformShellTest, MissingCommandFailsToRun) {
  LinuxPlatformShell shell;
  // Changed only after the shell was made, so its search for the tools still worked.
  setenv("PATH", "/nonexistent", 1);
  std::string message = Run(shell, &IPlatformShell::OpenFileAsync, Path("x"));
  // Put back before the check, because the rest of the suite relies on the scripts.
  setenv("PATH", (stand_ins_->Dir() + ":" + saved_path_).c_str(), 1);
  EXPECT_EQ(message, "Failed to run 'xdg-open': No such file or directory");
}

TEST_F(LinuxPlatformShellTest, CancellingStopsTheWaitNotTheCommand) {
  LinuxPlatformShell shell;
  stand_ins_->Set("xdg-open.mode", "hang");
  std::stop_source stop;
  std::promise<std::exception_ptr> outcome;
  shell.OpenFileAsync(Path("x"), stop.get_token(),
                      [&outcome](std::exception_ptr error) { outcome.set_value(error); });
  // Returns once the script has sent its process id, so the command is surely running when the
  // stop is requested. Declared after the shell, it is also destroyed first, so the script has
  // ended before the shell goes.
  WaitingStandIn command(*stand_ins_);
  ASSERT_TRUE(command.Valid());
  stop.request_stop();
  // The completion arrives although the command is still waiting for its line.
  std::exception_ptr error = outcome.get_future().get();
  EXPECT_EQ(MessageOf(error), "Failed to run 'xdg-open': Operation canceled");
  EXPECT_TRUE(HasUnderlyingError(error));
  EXPECT_TRUE(command.Running());
}

TEST_F(LinuxPlatformShellTest, TrashRunsGioAfterTheGuard) {
  LinuxPlatformShell shell;
  MakeFile("victim");
  Succeeds(shell, &IPlatformShell::DeleteToTrashAsync, Path("victim"));
  // The script only records the call, so the file itself stays where it is.
  EXPECT_THAT(stand_ins_->ArgumentsOf("gio"), ElementsAre("trash", Path("victim")));
  EXPECT_EQ(Run(shell, &IPlatformShell::DeleteToTrashAsync, "/"),
            "Refusing to delete: path '/' resolves to a filesystem root.");
  // A path of blanks alone counts as empty.
  EXPECT_EQ(Run(shell, &IPlatformShell::DeleteToTrashAsync, "  "),
            "Refusing to delete: path is empty.");
}

TEST_F(LinuxPlatformShellTest, TrashWithoutGioFailsAfterTheGuard) {
  stand_ins_->Clear("has-gio");
  LinuxPlatformShell shell;
  // The guard speaks first: the root is refused as such, not with the message about the missing
  // tool.
  EXPECT_EQ(Run(shell, &IPlatformShell::DeleteToTrashAsync, "/"),
            "Refusing to delete: path '/' resolves to a filesystem root.");
  EXPECT_EQ(Run(shell, &IPlatformShell::DeleteToTrashAsync, Path("victim")),
            "gio not available; cannot move to trash");
  // No argument file means that the command was never started.
  EXPECT_TRUE(stand_ins_->ArgumentsOf("gio").empty());
}

TEST_F(LinuxPlatformShellTest, PropertiesRunNautilusWhenItWasFound) {
  LinuxPlatformShell shell;
  // The item was never created: the path is passed on without a check that it exists.
  Succeeds(shell, &IPlatformShell::ShowPropertiesAsync, Path("item"));
  EXPECT_THAT(stand_ins_->ArgumentsOf("nautilus"), ElementsAre("--properties", Path("item")));
  stand_ins_->Clear("has-nautilus");
  LinuxPlatformShell without;
  EXPECT_EQ(Run(without, &IPlatformShell::ShowPropertiesAsync, Path("item")),
            "nautilus not available; properties unsupported");
}

TEST_F(LinuxPlatformShellTest, RelaunchElevatedAnswersFalseAtOnce) {
  LinuxPlatformShell shell;
  bool called = false;
  // The callback sets a local variable and nothing waits for it, so the test holds only if it runs
  // before the call returns.
  shell.RelaunchElevated("/home", [&](std::exception_ptr error, bool started) {
    called = true;
    EXPECT_FALSE(error);
    EXPECT_FALSE(started);
  });
  EXPECT_TRUE(called);
}

TEST_F(LinuxPlatformShellTest, PermanentDeleteRemovesATreeButNotWhatItsLinksPointTo) {
  LinuxPlatformShell shell;
  MakeDir("outside");
  MakeFile("outside/keep.txt", "keep");
  MakeDir("tree");
  MakeDir("tree/sub");
  MakeDir("tree/sub/deeper");
  MakeFile("tree/sub/deeper/file", "x");
  // A name that is not valid UTF-8 must be deleted byte for byte like the others.
  MakeFile("tree/bad\xFF name");
  MakeSymlink(Path("outside"), "tree/link-to-dir");
  MakeSymlink(Path("outside/keep.txt"), "tree/sub/link-to-file");
  MakeSymlink(Path("outside"), "top-link");

  Succeeds(shell, &IPlatformShell::DeletePermanentAsync, Path("tree"));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(Path("tree"))));
  Succeeds(shell, &IPlatformShell::DeletePermanentAsync, Path("top-link"));
  // The status of the link itself is asked for. Following it would find "outside", which still
  // exists, and say nothing about the link.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(Path("top-link"))));
  EXPECT_TRUE(std::filesystem::exists(Path("outside/keep.txt")));
}

TEST_F(LinuxPlatformShellTest, PermanentDeleteActsOnThePathItCheckedNeverThroughALink) {
  LinuxPlatformShell shell;
  MakeDir("outside");
  MakeFile("outside/keep.txt", "keep");
  MakeDir("scan");
  MakeSymlink(Path("outside"), "scan/link");
  MakeSymlink(Path("outside"), "top-link");
  // The system would resolve each of these through the link into "outside".
  Succeeds(shell, &IPlatformShell::DeletePermanentAsync, Path("top-link/"));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(Path("top-link"))));
  // The delete above removed the link, so it is made again for the next spelling.
  MakeSymlink(Path("outside"), "top-link");
  Succeeds(shell, &IPlatformShell::DeletePermanentAsync, Path("top-link/."));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(Path("top-link"))));
  // Read as text, "scan/link/.." is "scan". The system would follow the link first and end at the
  // parent of "outside", which is the whole test folder.
  Succeeds(shell, &IPlatformShell::DeletePermanentAsync, Path("scan/link/.."));
  EXPECT_FALSE(std::filesystem::exists(Path("scan")));
  EXPECT_TRUE(std::filesystem::exists(Path("outside/keep.txt")));
}

// On Linux a backslash is an ordinary byte of a name, never a separator to trim.
TEST_F(LinuxPlatformShellTest, NameEndingInABackslashIsTheEntryActedOn) {
  LinuxPlatformShell shell;
  MakeDir("parent");
  // This neighbour is what a delete would hit if the backslash were trimmed from the name.
  MakeFile("parent/report", "sibling");
  MakeFile("parent/report\\", "victim");
  MakeDir("parent/\\");
  MakeFile("parent/\\/inside");

  Succeeds(shell, &IPlatformShell::DeletePermanentAsync, Path("parent/report\\"));
  EXPECT_FALSE(std::filesystem::exists(Path("parent/report\\")));
  EXPECT_TRUE(std::filesystem::exists(Path("parent/report")));
  // With its backslash trimmed this path would name "parent" itself, together with the neighbour
  // checked below.
  Succeeds(shell, &IPlatformShell::DeletePermanentAsync, Path("parent/\\"));
  EXPECT_FALSE(std::filesystem::exists(Path("parent/\\")));
  EXPECT_TRUE(std::filesystem::exists(Path("parent/report")));

  // The first file is already deleted, and the following calls need one with this name again.
  MakeFile("parent/report\\");
  Succeeds(shell, &IPlatformShell::DeleteToTrashAsync, Path("parent/report\\"));
  EXPECT_THAT(stand_ins_->ArgumentsOf("gio"), ElementsAre("trash", Path("parent/report\\")));
  Succeeds(shell, &IPlatformShell::OpenFileAsync, Path("parent/report\\"));
  EXPECT_THAT(stand_ins_->ArgumentsOf("xdg-open"), ElementsAre(Path("parent/report\\")));
  // The path is a file, so the folder that holds it is opened.
  Succeeds(shell, &IPlatformShell::OpenFolderAsync, Path("parent/report\\"));
  EXPECT_THAT(stand_ins_->ArgumentsOf("xdg-open"), ElementsAre(Path("parent")));
}

TEST_F(LinuxPlatformShellTest, PermanentDeleteDoesNotEnterAMountInsideTheTree) {
  MakeDir("tree");
  MakeFile("tree/own.txt", "x");
  MakeDir("tree/mnt");
  if (!MountTmpfs("tree/mnt")) GTEST_SKIP() << "this process may not mount a tmpfs";
  MakeFile("tree/mnt/other-volume.txt", "y");
  LinuxPlatformShell shell;
  // The message names both the path asked for and the mount point that stopped the delete. Whether
  // own.txt is already gone is left unchecked.
  EXPECT_EQ(Run(shell, &IPlatformShell::DeletePermanentAsync, Path("tree")),
            "Failed to permanently delete '" + Path("tree") + "': Cannot remove mount point '" +
                Path("tree/mnt") + "': Invalid cross-device link");
  EXPECT_TRUE(std::filesystem::exists(Path("tree/mnt/other-volume.txt")));
}

TEST_F(LinuxPlatformShellTest, PermanentDeleteOfAMissingFileNeedsItsDirectory) {
  LinuxPlatformShell shell;
  // A missing entry counts as deleted when its folder exists, since the wanted state is reached.
  Succeeds(shell, &IPlatformShell::DeletePermanentAsync, Path("never-there"));
  // Here the folder is missing as well, and that is reported as a failure.
  EXPECT_EQ(Run(shell, &IPlatformShell::DeletePermanentAsync, Path("no-dir/file")),
            "Failed to permanently delete '" + Path("no-dir/file") + "': Cannot remove '" +
                Path("no-dir/file") + "': No such file or directory");
  EXPECT_EQ(Run(shell, &IPlatformShell::DeletePermanentAsync, "/"),
            "Refusing to delete: path '/' resolves to a filesystem root.");
}

TEST_F(LinuxPlatformShellTest, PermanentDeleteReportsTheFirstEntryItCannotRemove) {
  MakeDir("tree");
  MakeDir("tree/locked");
  MakeFile("tree/locked/file");
  // The two outer folders are opened to all users, while tree/locked keeps its mode, so the other
  // user is stopped there and not earlier.
  ASSERT_EQ(chmod(root_.c_str(), 0777), 0);
  ASSERT_EQ(chmod(Path("tree").c_str(), 0777), 0);
  // Root ignores permission bits, so the delete runs as nobody in a child process. The shell is
  // made before the fork: the child of a threaded program must not start threads or commands.
  LinuxPlatformShell shell;
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child only writes; the parent keeps the reading end.
    close(report[0]);
    // The group is changed first, because after setuid the process no longer has the right to do
    // it.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    LinuxPlatformShell::Completion report_outcome = [&](std::exception_ptr error) {
      std::string message = error ? MessageOf(error) : "";
      ssize_t written = write(report[1], message.data(), message.size());
      // The callback ends the child here, with 4 if the message was not written whole. _exit skips
      // exit handlers and buffers copied from the parent, which would otherwise run or be flushed
      // twice.
      _exit(written == static_cast<ssize_t>(message.size()) ? 0 : 4);
    };
    shell.DeletePermanentAsync(Path("tree"), {}, report_outcome);
    // Reached only if the call returns before its completion has run, and the code 5 then fails
    // the test.
    _exit(5);
  }
  // While the parent holds a writing end, the read loop below would never see the end of the data.
  close(report[1]);
  std::string message;
  char buffer[512];
  // Reads until the child has exited. Waiting for the child first could lock both up if the
  // message filled the pipe.
  for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;) message.append(buffer, n);
  close(report[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // A status other than 0 names the step that failed in the child: 3 changing the user, 4 the
  // report, 5 no completion.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // The file is named, not its folder, because a folder's contents are removed before the folder
  // itself.
  EXPECT_EQ(message, "Failed to permanently delete '" + Path("tree") + "': Cannot remove '" +
                         Path("tree/locked/file") + "': Permission denied");
  EXPECT_TRUE(std::filesystem::exists(Path("tree/locked/file")));
}

}  // namespace
}  // namespace tamsek
