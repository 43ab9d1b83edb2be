#include "Commands/AsyncRelayCommand.h"

#include <QPointer>
#include <utility>

#include "Diagnostics/CrashLogger.h"

namespace tamsek {

AsyncRelayCommand::AsyncRelayCommand(Operation operation, std::function<bool()> can_execute)
    : operation_(std::move(operation)), can_execute_(std::move(can_execute)) {}

bool AsyncRelayCommand::CanExecute(const QVariant& /*parameter*/) const {
  if (busy_) return false;
  return can_execute_ ? can_execute_() : true;
}

void AsyncRelayCommand::Execute(const QVariant& /*parameter*/) {
  if (busy_) return;
  // The task is let go at once: a QCoro task that nobody holds frees its frame when it ends.
  Run();
}

QCoro::Task<> AsyncRelayCommand::Run() {
  // The command may be destroyed while its operation waits; the guard keeps the end from
  // touching it then.
  const QPointer<AsyncRelayCommand> self(this);
  busy_ = true;
  std::exception_ptr failure;
  // A throwing CanExecuteChanged handler must not leave the command busy for good either.
  try {
    RaiseCanExecuteChangedSignal();
    co_await operation_();
  } catch (...) {
    failure = std::current_exception();
  }
  if (self) {
    busy_ = false;
    try {
      RaiseCanExecuteChangedSignal();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) CrashLogger::LogFatal(kUnhandledFailureContext, failure);
}

}  // namespace tamsek
