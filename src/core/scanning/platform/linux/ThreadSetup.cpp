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
  // Per-thread nice values: Linux applies PRIO_PROCESS to the thread id alone, so the process id
  // names the main thread. Below the main thread's rather than the calling thread's own: a thread
  // takes its creator's, and one made by another background thread would sink twice as far.
  errno = 0;
  const int normal = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
  if (errno == 0) setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), normal + 5);
}

}  // namespace tamsek
