#pragma once

#include <exception>
#include <string>

#include "platform/IPlatformShell.h"
#include "platform/PlatformShellException.h"

namespace tamsek {

// Runs one step of a shell operation. On failure it hands `done` a PlatformShellException: one
// the step raised passes unchanged, any other failure becomes one whose message is
// `message_for(cause's message)`, keeping the cause. Answers whether the step succeeded.
template <class Step, class MessageFor>
bool TryShellStep(const IPlatformShell::Completion& done, Step step, MessageFor message_for) {
  try {
    step();
    return true;
  } catch (const PlatformShellException&) {
    done(std::current_exception());
  } catch (const std::exception& e) {
    done(std::make_exception_ptr(
        PlatformShellException(message_for(std::string(e.what())), std::current_exception())));
  }
  return false;
}

}  // namespace tamsek
