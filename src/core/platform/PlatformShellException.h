#pragma once

#include <exception>
#include <stdexcept>
#include <string>

#include "util/TracedError.h"

namespace tamsek {

// The one error of shell and delete operations: a message worded for the user, shown unchanged,
// and the platform's failure behind it, if any, kept for diagnosis.
class PlatformShellException final : public TracedError {
 public:
  PlatformShellException(const std::string& message, std::exception_ptr underlying_error);

  // Null when there is none.
  const std::exception_ptr& UnderlyingError() const { return underlying_error_; }

 private:
  std::exception_ptr underlying_error_;
};

}  // namespace tamsek
