#include "Controls/CommandBinding.h"

#include <QAbstractButton>
#include <QAction>
#include <QPointer>
#include <exception>
#include <utility>

#include "Commands/AsyncRelayCommand.h"
#include "Commands/CommandBase.h"
#include "Diagnostics/CrashLogger.h"

namespace tamsek {
namespace {

// Calls `step` and writes what escapes it to the crash log.
template <typename Step>
void Guarded(Step&& step) {
  try {
    step();
  } catch (...) {
    CrashLogger::LogFatal(AsyncRelayCommand::kUnhandledFailureContext, std::current_exception());
  }
}

// `Control` is QAbstractButton or QAction; `trigger` its click or trigger signal.
template <typename Control, typename Signal>
void Bind(Control& control, CommandBase& command, QVariant parameter, Signal trigger) {
  const QPointer<CommandBase> bound(&command);
  auto update = [&control, bound, parameter] {
    Guarded([&] { control.setEnabled(bound && bound->CanExecute(parameter)); });
  };
  update();
  QObject::connect(&command, &CommandBase::CanExecuteChanged, &control, update);
  QObject::connect(&control, trigger, &command, [bound, parameter = std::move(parameter)] {
    Guarded([&] {
      if (bound && bound->CanExecute(parameter)) bound->Execute(parameter);
    });
  });
}

}  // namespace

void BindCommand(QAbstractButton& button, CommandBase& command, QVariant parameter) {
  Bind(button, command, std::move(parameter), &QAbstractButton::clicked);
}

void BindCommand(QAction& action, CommandBase& command, QVariant parameter) {
  Bind(action, command, std::move(parameter), &QAction::triggered);
}

}  // namespace tamsek
