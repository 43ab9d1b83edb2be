/*
 * Writes text to stderr without letting a closed pipe end the process. SIGPIPE is blocked for this
 * thread during the write, one that the write raised is taken off, and the old mask then returns.
 */
#include "platform/StandardStreams.h"

#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <ctime>

namespace tamsek {

void WriteToStandardError(std::string_view text) {
  sigset_t pipe_signal, previous;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  sigset_t already_pending;
  sigpending(&already_pending);
  const bool was_pending = sigismember(&already_pending, SIGPIPE) == 1;
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
  // A SIGPIPE pending before the write is not this function's to consume, so it stays pending.
  if (!was_pending) {
    const timespec no_wait{0, 0};
    while (sigtimedwait(&pipe_signal, nullptr, &no_wait) == SIGPIPE) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace tamsek
