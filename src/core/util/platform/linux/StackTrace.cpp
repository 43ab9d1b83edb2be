#include "util/StackTrace.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace tamsek {
namespace {

constexpr int kMaxFrames = 64;

std::string Demangled(const char* symbol) {
  int status = 0;
  const std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(symbol, nullptr, nullptr, &status), &std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(symbol);
}

}  // namespace

[[gnu::noinline]] std::vector<void*> CaptureStackFrames(int skip) {
  void* frames[kMaxFrames];
  const int count = backtrace(frames, kMaxFrames);
  const int first = 1 + skip;  // past this function's own frame
  if (count <= first) return {};
  return std::vector<void*>(frames + first, frames + count);
}

std::string DescribeStackFrame(void* address) {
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
  return "   at " + Demangled(info.dli_sname) + " (" + module_offset + ")";
}

}  // namespace tamsek
