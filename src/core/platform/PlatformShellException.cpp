/*
 * Passes the message to the base class and takes over the pointer to the underlying exception.
 */
#include "platform/PlatformShellException.h"

namespace tamsek {

PlatformShellException::PlatformShellException(const std::string& message,
                                               std::exception_ptr underlying_error)
    : TracedError(message), underlying_error_(std::move(underlying_error)) {}

}  // namespace tamsek
