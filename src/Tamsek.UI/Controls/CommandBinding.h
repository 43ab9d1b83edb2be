#pragma once

#include <QVariant>

class QAbstractButton;
class QAction;

namespace tamsek {

class CommandBase;

// Binds a command to a control: the control's enabled state follows CanExecute (now and on
// every CanExecuteChanged), and clicking or triggering it runs Execute with `parameter`. The
// binding ends when either the control or the command is destroyed.
//
// A failure that escapes the command goes to the crash log as an unhandled failure and the
// event loop goes on; Qt's event loop must not be left by an exception.
void BindCommand(QAbstractButton& button, CommandBase& command, QVariant parameter = {});
void BindCommand(QAction& action, CommandBase& command, QVariant parameter = {});

}  // namespace tamsek
