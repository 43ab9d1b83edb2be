#include "platform/linux/LinuxPlatformShell.h"

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <system_error>

#include "platform/PathSafety.h"
#include "platform/PlatformShellException.h"
#include "platform/ShellFailure.h"
#include "platform/linux/ChildProcess.h"
#include "platform/linux/ScannedEntry.h"
#include "platform/linux/TreeRemover.h"
#include "util/TextTrim.h"

namespace tamsek {

namespace {

constexpr const char* kGioMissingMessage = "gio not available; cannot move to trash";
constexpr const char* kNautilusMissingMessage = "nautilus not available; properties unsupported";
constexpr auto kWhichTimeout = std::chrono::milliseconds(2000);

std::string CouldNotStartMessage(const std::string& program) {
  return "Could not start '" + program + "'";
}

// The command's error output usually ends in a newline, which is trimmed: "gio", 2 and "no such
// file\n" give "'gio' exited with code 2: no such file".
std::string ExitCodeMessage(const std::string& program, int code, const std::string& errors) {
  return "'" + program + "' exited with code " + std::to_string(code) + ": " +
         std::string(TrimAsciiWhitespace(errors));
}

std::string FailedToRunMessage(const std::string& program, const std::string& cause) {
  return "Failed to run '" + program + "': " + cause;
}

// A path handed to a command as its last argument: a relative one gets "./" in front, so that a
// name such as "-r" or "http://x" is still read as a file.
std::string AsPathArgument(const std::string& path) {
  // An absolute path starts with a slash and cannot be taken for an option, so it stays as it is.
  return path.empty() || path.front() == '/' ? path : "./" + path;
}

// A NUL inside the path would end the C string early, and stat would then judge a shorter,
// different path. As stat follows links, a link to a directory counts as one.
bool IsExistingDirectory(const std::string& path) {
  struct stat info {};
  return path.find('\0') == std::string::npos && stat(path.c_str(), &info) == 0 &&
         S_ISDIR(info.st_mode);
}

// The directory part of a path; none for "/" and for a bare name.
std::optional<std::string> ParentDirectory(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos || path.find_first_not_of('/') == std::string::npos) {
    return std::nullopt;
  }
  // Steps back over repeated slashes: "/a//b" has its last slash at 3 and the last other character
  // before it at 1, giving "/a". For "/b" nothing precedes the slash, so the root is the parent.
  size_t end = path.find_last_not_of('/', slash);
  return end == std::string::npos ? "/" : path.substr(0, end + 1);
}

// One command whose end is awaited: completes once, at its end or when the wait is cancelled,
// whichever comes first.
class PendingRun {
 public:
  PendingRun(std::string program, IPlatformShell::Completion done)
      : program_(std::move(program)), done_(std::move(done)) {}

  const std::string& Program() const { return program_; }

  // The child's exit and a cancellation may arrive on different threads. The atomic exchange lets
  // one of them through, so only the winner touches done_. Moving the callback to a local releases
  // what it captured when the call ends, even while the run itself lives on.
  void Finish(const std::exception_ptr& error) {
    if (finished_.exchange(true)) return;
    IPlatformShell::Completion done = std::move(done_);
    done(error);
  }

  // If the stop was already requested, the callback runs inside emplace, on the calling thread.
  // Cancelling only ends the wait: the child is not stopped, and its later exit finds the run
  // finished and is ignored.
  void CancelOn(std::stop_token token) {
    on_stop_.emplace(std::move(token), [this] {
      std::system_error cancelled(std::make_error_code(std::errc::operation_canceled));
      Finish(std::make_exception_ptr(PlatformShellException(
          FailedToRunMessage(program_, cancelled.what()), std::make_exception_ptr(cancelled))));
    });
  }

 private:
  std::string program_;
  IPlatformShell::Completion done_;
  std::atomic<bool> finished_{false};
  // Last, so that it is unregistered (waiting for a running stop callback) before the rest goes.
  std::optional<std::stop_callback<std::function<void()>>> on_stop_;
};

}  // namespace

LinuxPlatformShell::LinuxPlatformShell()
    : gio_found_(WhichExists("gio")), nautilus_found_(WhichExists("nautilus")) {}

bool LinuxPlatformShell::WhichExists(const std::string& name) {
  try {
    auto exit_code = std::make_shared<std::promise<int>>();
    std::future<int> ended = exit_code->get_future();
    bool started = ChildProcess::Start(
        "which", {name},
        [exit_code](const ChildProcess::Exit& exit) { exit_code->set_value(exit.Code); });
    return started && ended.wait_for(kWhichTimeout) == std::future_status::ready &&
           ended.get() == 0;
  } catch (const std::exception&) {
    return false;
  }
}

void LinuxPlatformShell::RunAsync(const std::string& program,
                                  const std::vector<std::string>& arguments, std::stop_token token,
                                  Completion done) {
  auto run = std::make_shared<PendingRun>(program, std::move(done));
  auto finish = [&run](std::exception_ptr error) { run->Finish(error); };
  bool started = TryShellStep(
      finish,
      [&] {
        auto on_exit = [run](const ChildProcess::Exit& exit) {
          if (exit.Code == 0) return run->Finish(nullptr);
          run->Finish(std::make_exception_ptr(PlatformShellException(
              ExitCodeMessage(run->Program(), exit.Code, exit.ErrorOutput), nullptr)));
        };
        if (!ChildProcess::Start(program, arguments, on_exit)) {
          throw PlatformShellException(CouldNotStartMessage(program), nullptr);
        }
      },
      [&program](const std::string& cause) { return FailedToRunMessage(program, cause); });
  if (started) run->CancelOn(std::move(token));
}

void LinuxPlatformShell::OpenFolderAsync(const std::string& path, std::stop_token token,
                                         Completion done) {
  // A file, or an item that no longer exists, opens its parent: "/a/b.txt" gives "/a".
  std::string folder = IsExistingDirectory(path) ? path : ParentDirectory(path).value_or(path);
  RunAsync("xdg-open", {AsPathArgument(folder)}, std::move(token), std::move(done));
}

void LinuxPlatformShell::OpenFileAsync(const std::string& path, std::stop_token token,
                                       Completion done) {
  RunAsync("xdg-open", {AsPathArgument(path)}, std::move(token), std::move(done));
}

void LinuxPlatformShell::DeleteToTrashAsync(const DeleteTarget& target, std::stop_token token,
                                            Completion done) {
  bool allowed = TryShellStep(
      done,
      [&] {
        PathSafety::EnsureSafeToDelete(target.Path);
        if (!gio_found_) throw PlatformShellException(kGioMissingMessage, nullptr);
        // gio resolves the path again itself; checked last, so that only the start of gio lies
        // between the check and its resolution.
        if (!target.Scanned.empty()) ScannedEntry::Open(target);
      },
      [](const std::string& cause) { return FailedToRunMessage("gio", cause); });
  if (allowed) {
    RunAsync("gio", {"trash", AsPathArgument(target.Path)}, std::move(token), std::move(done));
  }
}

void LinuxPlatformShell::DeletePermanentAsync(const DeleteTarget& target, std::stop_token,
                                              Completion done) {
  bool removed = TryShellStep(
      done,
      [&] {
        const std::string path = PathSafety::EnsureSafeToDelete(target.Path);
        if (target.Scanned.empty()) {
          TreeRemover::Remove(path);
        } else {
          ScannedEntry::Open(target).RemovePermanently();
        }
      },
      [&target](const std::string& cause) {
        return "Failed to permanently delete '" + target.Path + "': " + cause;
      });
  if (removed) done(nullptr);
}

void LinuxPlatformShell::ShowPropertiesAsync(const std::string& path, std::stop_token token,
                                             Completion done) {
  if (!nautilus_found_) {
    done(std::make_exception_ptr(PlatformShellException(kNautilusMissingMessage, nullptr)));
    return;
  }
  RunAsync("nautilus", {"--properties", AsPathArgument(path)}, std::move(token), std::move(done));
}

}  // namespace tamsek
