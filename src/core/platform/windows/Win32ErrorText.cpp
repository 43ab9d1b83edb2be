/*
 * Turns an error number into the system's message, trimmed and in UTF-8, or into a hexadecimal
 * text when there is no message, so the result is never empty.
 */
#include "platform/windows/Win32ErrorText.h"

#include <windows.h>

#include <cstdio>

#include "util/TextTrim.h"
#include "util/Utf16Text.h"

namespace tamsek {

std::string Win32ErrorText(uint32_t code) {
  wchar_t* buffer = nullptr;
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text;
  if (length > 0 && buffer != nullptr) {
    text =
        std::string(TrimAsciiWhitespace(Utf16ToUtf8<wchar_t>(std::wstring_view(buffer, length))));
  }
  // FormatMessageW allocated the buffer, so it is freed here; LocalFree accepts the null left by a
  // failed call.
  LocalFree(buffer);
  if (!text.empty()) return text;
  char fallback[32];
  // Code 5 would give "Error 0x00000005".
  std::snprintf(fallback, sizeof fallback, "Error 0x%08X", static_cast<unsigned>(code));
  return fallback;
}

}  // namespace tamsek
