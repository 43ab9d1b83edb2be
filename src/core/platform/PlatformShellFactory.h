#pragma once

#include <memory>

#include "platform/IPlatformShell.h"

namespace tamsek {

class PlatformShellFactory {
 public:
  // A new shell for the running operating system (on Linux its construction looks for gio and
  // nautilus, waiting up to 2 seconds for each). On a system without one it throws
  // std::runtime_error("No IPlatformShell implementation for " + system description).
  static std::unique_ptr<IPlatformShell> Create();
};

}  // namespace tamsek
