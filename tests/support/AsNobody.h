#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace tamsek::testing {

constexpr uid_t kNobody = 65534;

// Runs `check` without the rights of root, which ignores permission bits: as root in a forked
// child as the user nobody, otherwise here. False as well when the child could not drop rights.
inline bool RunsTrueUnprivileged(const std::function<bool()>& check) {
  if (geteuid() != 0) return check();
  const pid_t child = fork();
  if (child == 0) {
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(2);
    _exit(check() ? 0 : 1);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace tamsek::testing
