#include "Diagnostics/TracedError.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <cstdint>
#include <cstdio>

#include "Diagnostics/TypeNames.h"

namespace tamsek {
namespace {

constexpr int kMaxFrames = 64;
// The capture itself and TracedError's constructor are not part of the caller's trace.
constexpr int kOwnFrames = 2;

[[gnu::noinline]] std::shared_ptr<const std::vector<void*>> CaptureFrames() {
  void* frames[kMaxFrames];
  const int count = backtrace(frames, kMaxFrames);
  if (count <= kOwnFrames) return std::make_shared<const std::vector<void*>>();
  return std::make_shared<const std::vector<void*>>(frames + kOwnFrames, frames + count);
}

// "   at <function> (<module>+0x<offset>)", or without a known function "   at
// <module>+0x<offset>"; the module offset is what addr2line takes.
std::string DescribeFrame(void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) {
    char raw[32];
    std::snprintf(raw, sizeof raw, "%p", address);
    return std::string("   at ") + raw;
  }
  const auto offset =
      reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(info.dli_fbase);
  char hex[24];
  std::snprintf(hex, sizeof hex, "+0x%jx", static_cast<uintmax_t>(offset));
  const std::string module_offset = std::string(info.dli_fname) + hex;
  if (info.dli_sname == nullptr) return "   at " + module_offset;
  return "   at " + Demangle(info.dli_sname) + " (" + module_offset + ")";
}

}  // namespace

TracedError::TracedError(const std::string& message)
    : std::runtime_error(message), frames_(CaptureFrames()) {}

std::string TracedError::StackTrace() const {
  std::string trace;
  for (void* frame : *frames_) {
    if (!trace.empty()) trace.push_back('\n');
    trace += DescribeFrame(frame);
  }
  return trace;
}

}  // namespace tamsek
