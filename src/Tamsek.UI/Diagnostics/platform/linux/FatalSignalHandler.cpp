/*
 * Writes a crash record from inside a signal handler, using fixed buffers and direct system calls.
 * Install fills the path, context and time offset before it registers the handler, so the handler
 * finds them ready. On a signal the handler claims a shared flag, formats the record on its stack,
 * appends it to the file and echoes it, then raises the signal again. The same flag is set by
 * MarkRecorded, which keeps an abort after a logged failure from being recorded twice.
 */
#include "Diagnostics/FatalSignalHandler.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>

#include "Diagnostics/RoundTripTime.h"
#include "platform/LineTerminator.h"

namespace tamsek {
namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr size_t kMaxPath = 4096;
constexpr size_t kMaxContext = 128;
// Must hold the handler's frames, among them two 2048-byte text buffers and a 4096-byte path
// prefix.
constexpr size_t kAltStackSize = 64 * 1024;
constexpr std::string_view kRule = "========================================";

char g_log_path[kMaxPath];
char g_context[kMaxContext];
int32_t g_offset_seconds = 0;
// Whoever sets this first owns the record: a second fatal signal, in this thread or another, goes
// straight to raising.
std::atomic<bool> g_recorded{false};
// A separate stack lets the handler run even when the fault is an overflow of the normal one.
alignas(16) char g_alt_stack[kAltStackSize];

// A fixed-capacity text buffer on the handler's stack; text that does not fit is cut off.
class SignalText {
 public:
  void Append(std::string_view text) {
    for (char c : text) {
      if (size_ < sizeof data_) data_[size_++] = c;
    }
  }
  void AppendLine(std::string_view text) {
    Append(text);
    Append(kLineTerminator);
  }
  std::string_view View() const { return {data_, size_}; }

 private:
  char data_[2048];
  size_t size_ = 0;
};

std::string_view Describe(int signal_number) {
  switch (signal_number) {
    case SIGSEGV:
      return "SIGSEGV (segmentation fault)";
    case SIGABRT:
      return "SIGABRT (abort)";
    case SIGBUS:
      return "SIGBUS (bus error)";
    case SIGFPE:
      return "SIGFPE (arithmetic error)";
    case SIGILL:
      return "SIGILL (illegal instruction)";
    default:
      return "fatal signal";
  }
}

// A write may take just part of the text or be interrupted by a signal, so it repeats with the
// rest. Other errors end it silently, as nothing more can be done here.
void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text.remove_prefix(static_cast<size_t>(written));
  }
}

// mkdir -p of the log file's folder, one component at a time.
void CreateParentFolders() {
  char prefix[kMaxPath];
  for (size_t i = 0; i < kMaxPath && g_log_path[i] != '\0'; ++i) {
    // For "/a/b/crash.log" this creates "/a" and then "/a/b"; the leading slash is skipped and the
    // file name itself is never made a folder. Results are ignored, since an existing folder also
    // reports an error and the later open shows whether the path works.
    if (g_log_path[i] == '/' && i > 0) {
      prefix[i] = '\0';
      mkdir(prefix, 0777);
    }
    prefix[i] = g_log_path[i];
  }
}

void OnFatalSignal(int signal_number) {
  const int saved_errno = errno;
  if (!g_recorded.exchange(true)) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    char time[kRoundTripTimeLength];
    // Nanoseconds divided by 100 give the ticks expected here: 123456789 becomes 1234567.
    FormatRoundTripTime(now.tv_sec, static_cast<int32_t>(now.tv_nsec / 100), g_offset_seconds,
                        time);

    SignalText record;
    record.AppendLine(kRule);
    record.Append("[");
    record.Append({time, sizeof time});
    record.Append("] ");
    record.AppendLine(g_context);
    record.AppendLine(kRule);
    record.Append("tamsek::FatalSignal: ");
    record.AppendLine(Describe(signal_number));
    record.AppendLine({});

    CreateParentFolders();
    const int fd = open(g_log_path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    // As in the crash logger, the echo depends on the file having opened.
    if (fd >= 0) {
      WriteAll(fd, record.View());
      close(fd);
      WriteAll(STDERR_FILENO, record.View());
      WriteAll(STDERR_FILENO, kLineTerminator);
      SignalText where;
      where.Append("(crash log: ");
      where.Append(g_log_path);
      where.AppendLine(")");
      WriteAll(STDERR_FILENO, where.View());
    }
  }
  errno = saved_errno;
  // SA_RESETHAND restored the default action; the signal is blocked until the handler returns,
  // so it ends the process then (a fault also recurs when the instruction runs again).
  raise(signal_number);
}

void CopyTerminated(std::string_view text, char* out, size_t capacity) {
  // Leaves room for the terminating zero: a context of 128 characters or more is cut to 127.
  const size_t length = text.size() < capacity ? text.size() : capacity - 1;
  text.copy(out, length);
  out[length] = '\0';
}

}  // namespace

// The order matters: the handler can run as soon as it is registered, so its data and its stack
// must be in place by then.
void FatalSignalHandler::Install(std::string_view log_path, std::string_view context,
                                 int32_t offset_seconds) {
  // A path too long for the buffer would be cut to another file's name: write nowhere instead.
  if (log_path.size() >= kMaxPath) log_path = {};
  CopyTerminated(log_path, g_log_path, kMaxPath);
  CopyTerminated(context, g_context, kMaxContext);
  g_offset_seconds = offset_seconds;

  stack_t alt_stack{};
  alt_stack.ss_sp = g_alt_stack;
  alt_stack.ss_size = kAltStackSize;
  sigaltstack(&alt_stack, nullptr);

  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  // SA_ONSTACK selects the alternate stack, and SA_RESETHAND makes the raise at the handler's end
  // meet the default action instead of the handler again.
  action.sa_flags = SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (int signal_number : kFatalSignals) sigaction(signal_number, &action, nullptr);
}

void FatalSignalHandler::MarkRecorded() { g_recorded.store(true); }

}  // namespace tamsek
