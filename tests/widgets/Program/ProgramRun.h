#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tamsek::testing {

// The built program, run as a user would: a home, configuration and data folder of the test's
// own, no display unless one is given, and Qt left to choose its platform.
class ProgramHome {
 public:
  ProgramHome();

  bool IsValid() const { return home_.isValid(); }
  QString Path() const { return home_.path(); }
  QString CrashLogPath() const;
  QString SettingsPath() const;
  QProcessEnvironment Environment(const QString& display = {}) const;

 private:
  QTemporaryDir home_;
};

struct ProgramResult {
  int exit_code = -1;
  QProcess::ExitStatus exit_status = QProcess::CrashExit;
  QString standard_output;
  QString standard_error;
};

// Starts the program with the arguments and waits for it to end (at most a minute). Its standard
// output goes to `standard_output_file` when one is given.
ProgramResult RunProgram(const QStringList& arguments, const QProcessEnvironment& environment,
                         const QString& standard_output_file = {});

// Starts the program in `process`, with the process's environment (which must be set), and
// `arguments` as the very bytes a shell would pass: QProcess encodes text arguments and could
// not pass a name that is not valid UTF-8.
void StartProgram(QProcess& process, const QList<QByteArray>& arguments);

// The path of the built program.
QString ProgramPath();

}  // namespace tamsek::testing
