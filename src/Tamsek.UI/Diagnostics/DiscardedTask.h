#pragma once

#include <QCoroTask>

namespace tamsek {

// Lets a started task run on with nobody awaiting it. A failure that leaves it goes to the crash
// log as an unobserved one (CrashLogger::ReportUnobserved) instead of vanishing; nothing ends
// the program. The task frees itself when it ends.
void RunDiscarded(QCoro::Task<> task);

}  // namespace tamsek
