#include "util/TracedError.h"

#include "util/StackTrace.h"

namespace tamsek {

// Skips TracedError's own constructor frame.
TracedError::TracedError(const std::string& message)
    : std::runtime_error(message),
      frames_(std::make_shared<const std::vector<void*>>(CaptureStackFrames(1))) {}

std::string TracedError::StackTrace() const {
  std::string trace;
  for (void* frame : *frames_) {
    if (!trace.empty()) trace.push_back('\n');
    trace += DescribeStackFrame(frame);
  }
  return trace;
}

}  // namespace tamsek
