#include "util/StackTrace.h"

#include <windows.h>

#include <cstdio>

namespace tamsek {
namespace {

constexpr int kMaxFrames = 62;  // the limit of CaptureStackBackTrace on older systems

}  // namespace

[[gnu::noinline]] std::vector<void*> CaptureStackFrames(int skip) {
  void* frames[kMaxFrames];
  const USHORT count =
      CaptureStackBackTrace(static_cast<DWORD>(1 + skip), kMaxFrames, frames, nullptr);
  return std::vector<void*>(frames, frames + count);
}

std::string DescribeStackFrame(void* address) {
  HMODULE module = nullptr;
  char raw[64];
  if (GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          static_cast<LPCWSTR>(address), &module) &&
      module != nullptr) {
    char name[MAX_PATH] = {};
    GetModuleFileNameA(module, name, MAX_PATH);
    std::snprintf(raw, sizeof raw, "+0x%llx",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(address) -
                                                  reinterpret_cast<uintptr_t>(module)));
    return std::string("   at ") + name + raw;
  }
  std::snprintf(raw, sizeof raw, "%p", address);
  return std::string("   at ") + raw;
}

}  // namespace tamsek
