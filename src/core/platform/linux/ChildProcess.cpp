#include "platform/linux/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "platform/linux/OwnedFd.h"

extern char** environ;

namespace tamsek {

namespace {

[[noreturn]] void ThrowErrno(int error) { throw std::system_error(error, std::generic_category()); }

struct Pipe {
  OwnedFd read_end;
  OwnedFd write_end;
};

Pipe MakePipe() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) ThrowErrno(errno);
  // Only our end is non-blocking; the program writes to a normal, blocking pipe.
  fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
  return Pipe{OwnedFd(fds[0]), OwnedFd(fds[1])};
}

// A descriptor that becomes readable when the process ends; -1 on kernels without one.
int OpenProcessDescriptor(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

class SpawnSetup {
 public:
  SpawnSetup(int out, int err) {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attributes_);
    posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions_, out, 1);
    posix_spawn_file_actions_adddup2(&actions_, err, 2);
    // Descriptors that other code opened without close-on-exec stay with this process.
    posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
    // The program starts with no blocked signals and default handlers, whatever this process set.
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes_, &none);
    posix_spawnattr_setsigdefault(&attributes_, &all);
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
  ~SpawnSetup() {
    posix_spawnattr_destroy(&attributes_);
    posix_spawn_file_actions_destroy(&actions_);
  }
  const posix_spawn_file_actions_t* Actions() const { return &actions_; }
  const posix_spawnattr_t* Attributes() const { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

// Everything the background thread needs to see one program to its end.
class Watch {
 public:
  Watch(pid_t pid, OwnedFd process, OwnedFd out, OwnedFd err, ChildProcess::ExitHandler on_exit)
      : pid_(pid),
        process_(std::move(process)),
        out_(std::move(out)),
        err_(std::move(err)),
        on_exit_(std::move(on_exit)) {}

  void Run() {
    while (on_exit_ || out_.Valid() || err_.Valid()) {
      if (!process_.Valid() && !out_.Valid() && !err_.Valid()) {
        // Without a process descriptor the end shows only through waitpid.
        Reap();
        continue;
      }
      pollfd fds[3];
      nfds_t count = 0;
      for (OwnedFd* fd : {&out_, &err_, &process_}) {
        if (fd->Valid()) fds[count++] = pollfd{fd->Get(), POLLIN, 0};
      }
      if (poll(fds, count, -1) < 0) {
        if (errno == EINTR) continue;
        out_.Reset();
        err_.Reset();
        process_.Reset();
        continue;
      }
      for (nfds_t i = 0; i < count; ++i) {
        if (fds[i].revents == 0) continue;
        if (fds[i].fd == out_.Get()) Drain(out_, false);
        if (fds[i].fd == err_.Get()) Drain(err_, true);
        if (fds[i].fd == process_.Get()) {
          // What the program wrote before it ended is in the pipe by now.
          if (err_.Valid()) Drain(err_, true);
          process_.Reset();
          Reap();
        }
      }
    }
  }

 private:
  // Reads what is there now; closes the pipe at its end.
  void Drain(OwnedFd& fd, bool keep) {
    char buffer[16384];
    for (;;) {
      ssize_t n = read(fd.Get(), buffer, sizeof buffer);
      if (n > 0) {
        if (keep && on_exit_ && error_output_.size() < ChildProcess::kMaxErrorOutput) {
          error_output_.append(buffer,
                               std::min(static_cast<size_t>(n),
                                        ChildProcess::kMaxErrorOutput - error_output_.size()));
        }
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) return;
      fd.Reset();
      return;
    }
  }

  void Reap() {
    int status = 0;
    pid_t result;
    do {
      result = waitpid(pid_, &status, 0);
    } while (result < 0 && errno == EINTR);
    ChildProcess::ExitHandler on_exit = std::move(on_exit_);
    on_exit_ = nullptr;
    on_exit(ChildProcess::Exit{result == pid_ ? ExitCodeOf(status) : -1, std::move(error_output_)});
  }

  pid_t pid_;
  OwnedFd process_;
  OwnedFd out_;
  OwnedFd err_;
  ChildProcess::ExitHandler on_exit_;
  std::string error_output_;
};

}  // namespace

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& arguments,
                         ExitHandler on_exit) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) {
    // The program would see the argument cut short at the NUL, naming something else.
    if (argument.find('\0') != std::string::npos) {
      throw std::invalid_argument("Null character in argument.");
    }
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);

  Pipe out = MakePipe();
  Pipe err = MakePipe();
  pid_t pid = 0;
  int result;
  {
    SpawnSetup setup(out.write_end.Get(), err.write_end.Get());
    result = posix_spawnp(&pid, program.c_str(), setup.Actions(), setup.Attributes(), argv.data(),
                          environ);
  }
  if (result == EAGAIN || result == ENOMEM) return false;
  if (result != 0) ThrowErrno(result);
  out.write_end.Reset();
  err.write_end.Reset();

  auto watch =
      std::make_unique<Watch>(pid, OwnedFd(OpenProcessDescriptor(pid)), std::move(out.read_end),
                              std::move(err.read_end), std::move(on_exit));
  try {
    std::thread thread([raw = watch.get()] { std::unique_ptr<Watch>(raw)->Run(); });
    static_cast<void>(watch.release());  // The thread owns it now.
    thread.detach();
  } catch (const std::system_error&) {
    // No thread to spare: see the program to its end here rather than leave it unreaped.
    watch->Run();
  }
  return true;
}

}  // namespace tamsek
