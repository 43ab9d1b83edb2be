#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace tamsek {

// Runs a program with an argument vector, never through a shell: standard input from /dev/null,
// standard output and error into pipes that a background thread reads while the program runs, so
// a chatty program cannot block on a full pipe. No other descriptor of this process reaches it.
class ChildProcess {
 public:
  struct Exit {
    // The exit code, or 128 plus the signal number for a program ended by a signal.
    int Code = 0;
    // What the program wrote to standard error, up to kMaxErrorOutput bytes.
    std::string ErrorOutput;
  };
  using ExitHandler = std::function<void(Exit)>;

  static constexpr size_t kMaxErrorOutput = 64 * 1024;

  // Starts `program` (looked up on PATH) with `arguments`. Answers false when the system could
  // not make a process at all; throws std::system_error when the program cannot be run (missing,
  // not executable) and std::invalid_argument for an argument with a NUL in it. Once started,
  // `on_exit` runs exactly once, on a background thread, when the program has ended; that thread
  // then goes on reading until every process that inherited the pipes has closed them, and reaps
  // the program, so nothing is left behind.
  static bool Start(const std::string& program, const std::vector<std::string>& arguments,
                    ExitHandler on_exit);
};

}  // namespace tamsek
