/*
 * The preprocessor picks the implementation, so a build includes only its own platform's header
 * and nothing is decided at run time.
 */
#include "platform/PlatformShellFactory.h"

#if defined(_WIN32)
#include "platform/windows/WindowsPlatformShell.h"
#elif defined(__linux__)
#include "platform/linux/LinuxPlatformShell.h"
#else
#include "platform/UnsupportedSystem.h"
#endif

namespace tamsek {

std::unique_ptr<IPlatformShell> PlatformShellFactory::Create() {
#if defined(_WIN32)
  return std::make_unique<WindowsPlatformShell>();
#elif defined(__linux__)
  return std::make_unique<LinuxPlatformShell>();
#else
  // Never returns, so this branch needs no return statement.
  ThrowNoImplementation("IPlatformShell");
#endif
}

}  // namespace tamsek
