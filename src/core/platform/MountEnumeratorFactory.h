#pragma once

#include <memory>

#include "platform/IMountEnumerator.h"

namespace tamsek {

class MountEnumeratorFactory {
 public:
  // A new enumerator for the running operating system on every call. On a system without one it
  // throws std::runtime_error("No IMountEnumerator implementation for " + system description).
  static std::unique_ptr<IMountEnumerator> Create();
};

}  // namespace tamsek
