#pragma once

// Included only where neither the Windows nor the Linux implementations are built.

#include <sys/utsname.h>

#include <stdexcept>
#include <string>

namespace tamsek {

// Throws "No <interface> implementation for <system name and version>".
[[noreturn]] inline void ThrowNoImplementation(const std::string& interface_name) {
  struct utsname name {};
  std::string system = uname(&name) == 0 ? std::string(name.sysname) + " " + name.release
                                         : std::string("this operating system");
  throw std::runtime_error("No " + interface_name + " implementation for " + system);
}

}  // namespace tamsek
