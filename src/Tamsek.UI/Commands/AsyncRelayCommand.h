#pragma once

#include <QCoroTask>
#include <exception>
#include <functional>
#include <string_view>

#include "Commands/CommandBase.h"

namespace tamsek {

// A command over an asynchronous operation and an optional enable test. It is disabled while
// its operation runs and drops executions meanwhile (they are not queued). Every execution that
// is not dropped raises CanExecuteChanged twice: before the operation starts and after it ended.
//
// The operation is a callable returning a QCoro::Task<>; hand it a member or free coroutine
// (a lambda may call one, but must not itself be a coroutine with captures: those die at the
// first suspension). The operation is expected to finish on the UI thread.
//
// The command catches nothing on the operation's behalf: a failure that leaves the operation
// ends the busy state as any other end, then goes to the crash log as an unhandled failure, and
// the program goes on. Operations report the failures they expect themselves.
class AsyncRelayCommand final : public CommandBase {
 public:
  using Operation = std::function<QCoro::Task<>()>;

  // The crash-log context of a failure that escapes an operation.
  static constexpr std::string_view kUnhandledFailureContext = "AppDomain.UnhandledException";

  explicit AsyncRelayCommand(Operation operation, std::function<bool()> can_execute = {});

  // False while an execution runs; otherwise the enable test's answer, true without one.
  bool CanExecute(const QVariant& parameter = {}) const override;
  // Starts one execution and returns when the operation first waits (or has ended). The
  // parameter is ignored; there is nothing to wait on.
  void Execute(const QVariant& parameter = {}) override;
  void RaiseCanExecuteChanged() { RaiseCanExecuteChangedSignal(); }

  bool IsBusy() const { return busy_; }

 private:
  QCoro::Task<> Run();

  Operation operation_;
  std::function<bool()> can_execute_;
  bool busy_ = false;
};

}  // namespace tamsek
