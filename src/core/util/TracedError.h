#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tamsek {

// Base of the program's own error types that can reach the crash log: it keeps the call stack of
// the place where the error was made, written below the message. Capturing costs one unwind of
// return addresses; symbols are looked up only when the trace is read.
class TracedError : public std::runtime_error {
 public:
  explicit TracedError(const std::string& message);

  // One line per frame, innermost first, no line break after the last; empty without frames.
  virtual std::string StackTrace() const;

 private:
  // Shared so that copying the error (as throwing and exception_ptr do) stays cheap.
  std::shared_ptr<const std::vector<void*>> frames_;
};

}  // namespace tamsek
