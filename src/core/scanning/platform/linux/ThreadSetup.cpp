#include "scanning/ThreadSetup.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace tamsek {

void ConfigureBackgroundThread(const std::string& name, const std::string& short_name) {
  // The kernel keeps 15 characters of a thread name.
  const std::string& chosen = name.size() <= 15 ? name : short_name;
  pthread_setname_np(pthread_self(), chosen.substr(0, 15).c_str());
  // Per-thread nice value: Linux applies PRIO_PROCESS to the thread id alone.
  const auto tid = static_cast<id_t>(syscall(SYS_gettid));
  errno = 0;
  const int current = getpriority(PRIO_PROCESS, tid);
  if (errno == 0) setpriority(PRIO_PROCESS, tid, current + 5);
}

}  // namespace tamsek
