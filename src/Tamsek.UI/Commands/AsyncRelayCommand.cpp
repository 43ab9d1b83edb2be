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
  RaiseCanExecuteChangedSignal();
  std::exception_ptr failure;
  try {
    co_await operation_();
  } catch (...) {
    failure = std::current_exception();
  }
  if (self) {
    busy_ = false;
    RaiseCanExecuteChangedSignal();
  }
  if (failure) CrashLogger::LogFatal(kUnhandledFailureContext, failure);
}

}  // namespace tamsek
