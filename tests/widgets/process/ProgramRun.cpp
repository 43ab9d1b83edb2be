/*
 * Runs the built program as a child process inside a temporary home and collects its output and
 * the way it ended. Environment points the home, configuration, data and runtime folders into that
 * home, and the path methods name files under the same folders, so a test can check what the
 * program left there. The ProgramHome must outlive the run.
 */
#include "process/ProgramRun.h"

#include <QDir>

namespace tamsek::testing {

ProgramHome::ProgramHome() = default;

QString ProgramHome::CrashLogPath() const {
  return home_.filePath(QStringLiteral("data/Tamsek/crash.log"));
}

QString ProgramHome::SettingsPath() const {
  return home_.filePath(QStringLiteral("config/Tamsek/settings.json"));
}

QProcessEnvironment ProgramHome::Environment(const QString& display) const {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Inherited display and platform settings are dropped, so a run sees a display only when the
  // argument names one.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"}) {
    environment.remove(QString::fromLatin1(name));
  }
  environment.insert(QStringLiteral("HOME"), home_.path());
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.filePath(QStringLiteral("config")));
  environment.insert(QStringLiteral("XDG_DATA_HOME"), home_.filePath(QStringLiteral("data")));
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home_.path());
  if (!display.isEmpty()) environment.insert(QStringLiteral("DISPLAY"), display);
  // Only read by a program built with AddressSanitizer.
  environment.insert(QStringLiteral("LSAN_OPTIONS"),
                     QStringLiteral("suppressions=") + QString::fromUtf8(TAMSEK_LSAN_SUPPRESSIONS));
  return environment;
}

ProgramResult RunProgram(const QStringList& arguments, const QProcessEnvironment& environment) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(ProgramPath(), arguments);
  ProgramResult result;
  // A program that fails to start or runs past 60 seconds gives the default result, -1 and
  // CrashExit, with no output. The wait after kill keeps QProcess from being destroyed while its
  // child still runs.
  if (!process.waitForStarted() || !process.waitForFinished(60'000)) {
    process.kill();
    process.waitForFinished();
    return result;
  }
  result.exit_code = process.exitCode();
  result.exit_status = process.exitStatus();
  result.standard_output = QString::fromUtf8(process.readAllStandardOutput());
  result.standard_error = QString::fromUtf8(process.readAllStandardError());
  return result;
}

QString ProgramPath() { return QString::fromUtf8(TAMSEK_PROGRAM_PATH); }

}  // namespace tamsek::testing
