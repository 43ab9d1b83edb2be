#pragma once

#include <QFuture>
#include <exception>
#include <functional>

#include "platform/IPlatformShell.h"

namespace tamsek {

// A shell operation as something to await on the UI thread. The shell may complete on a
// background thread; the end is handed back to the application thread, where a
// failure is rethrown.
QFuture<void> CallShell(const std::function<void(IPlatformShell::Completion)>& start);

}  // namespace tamsek
