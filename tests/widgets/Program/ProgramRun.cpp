#include "Program/ProgramRun.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <vector>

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

ProgramResult RunProgram(const QStringList& arguments, const QProcessEnvironment& environment,
                         const QString& standard_output_file) {
  QProcess process;
  process.setProcessEnvironment(environment);
  if (!standard_output_file.isEmpty()) process.setStandardOutputFile(standard_output_file);
  process.start(ProgramPath(), arguments);
  ProgramResult result;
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

void StartProgram(QProcess& process, const QList<QByteArray>& arguments) {
  const QByteArray program = QFile::encodeName(ProgramPath());
  QList<QByteArray> environment;
  for (const QString& entry : process.processEnvironment().toStringList()) {
    environment.append(entry.toLocal8Bit());
  }
  std::vector<char*> argv{const_cast<char*>(program.constData())};
  for (const QByteArray& argument : arguments) argv.push_back(const_cast<char*>(argument.data()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const QByteArray& entry : environment) envp.push_back(const_cast<char*>(entry.data()));
  envp.push_back(nullptr);
  // Runs in the forked child, where it replaces QProcess's own exec with one that passes the
  // bytes; the arrays are the parent's, copied by the fork, so they need to live only until
  // start() has returned.
  process.setChildProcessModifier([&argv, &envp] {
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  });
  process.start(ProgramPath(), {});
  process.setChildProcessModifier({});
}

QString ProgramPath() { return QString::fromUtf8(TAMSEK_PROGRAM_PATH); }

}  // namespace tamsek::testing
