#pragma once

#include <QObject>
#include <QVariant>

namespace tamsek {

// What views bind to: a test whether the command may run now, the run itself, and a signal
// telling bound controls to ask the test again. The parameter is whatever the view binds as the
// command's parameter; an invalid QVariant stands for none. Commands live and run on the UI
// thread; their view model owns them for its whole life.
class CommandBase : public QObject {
  Q_OBJECT

 public:
  ~CommandBase() override = default;

  virtual bool CanExecute(const QVariant& parameter = {}) const = 0;
  // Runs without consulting CanExecute: keeping a disabled command from running is the job of
  // whatever binds it.
  virtual void Execute(const QVariant& parameter = {}) = 0;

 Q_SIGNALS:
  void CanExecuteChanged();

 protected:
  CommandBase() = default;
  void RaiseCanExecuteChangedSignal() { Q_EMIT CanExecuteChanged(); }
};

}  // namespace tamsek
