#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace tamsek {

// The system's text for a Win32 error number or an HRESULT, without its line end; a text with
// the number in hexadecimal when the system has none.
std::string Win32ErrorText(uint32_t code);

// A failed Win32 or COM call, with the system's text as its message.
class Win32Error : public std::runtime_error {
 public:
  explicit Win32Error(uint32_t code) : Win32Error(code, Win32ErrorText(code)) {}
  Win32Error(uint32_t code, const std::string& message)
      : std::runtime_error(message), code_(code) {}
  uint32_t Code() const { return code_; }

 private:
  uint32_t code_;
};

}  // namespace tamsek
