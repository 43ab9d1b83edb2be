#include "scanning/ThreadSetup.h"

#include <windows.h>

#include "util/Utf16Text.h"

namespace tamsek {

void ConfigureBackgroundThread(const std::string& name, const std::string&) {
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
  // SetThreadDescription exists from Windows 10 1607 on; look it up rather than link it.
  using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  if (kernel == nullptr) return;
  auto set_description = reinterpret_cast<SetDescription>(
      reinterpret_cast<void*>(GetProcAddress(kernel, "SetThreadDescription")));
  if (set_description != nullptr) {
    set_description(GetCurrentThread(), Utf8ToUtf16<wchar_t>(name).c_str());
  }
}

}  // namespace tamsek
