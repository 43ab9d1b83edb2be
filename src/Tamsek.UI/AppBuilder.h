#pragma once

#include <QApplication>
#include <memory>

namespace tamsek {

// The Qt application the program runs, configured and not yet started: the embedded Inter font
// under the family the theme key FontUI names, Qt's own messages of level
// Warning and above on standard error (lower ones dropped), and the byte formatter's decimal
// separator taken from the user's locale. Without a display Qt ends the process here with its
// own message and exit code 1.
std::unique_ptr<QApplication> BuildQtApp(int& argc, char** argv);

// Registers the embedded Inter faces with the application's font database. True when every face
// loaded. Needs a QGuiApplication.
bool RegisterBundledFonts();

// Qt's messages of level Warning and above go to standard error; Debug and Info are dropped. A
// fatal message is Qt's own report of why it cannot go on (no display, for one): it is written
// and the process ends with exit code 1, without a crash-log record.
void InstallQtMessageFilter();

// ByteFormatter's decimal separator from the user's locale.
void ApplyLocaleDecimalSeparator();

}  // namespace tamsek
