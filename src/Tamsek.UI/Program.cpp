// The program's entry point: answers the version and help options without touching anything
// else, and otherwise runs the application until its last window has closed.
#include <cstdio>
#include <exception>
#include <string_view>

#include "App.h"
#include "AppBuilder.h"
#include "Diagnostics/CrashLogger.h"

namespace {

constexpr std::string_view kVersionText =
    "Tamsek 1.0.0 (1.0.0)\n"
    "Disk-usage analyzer built with Qt " QT_VERSION_STR "\n";

constexpr std::string_view kHelpText =
    "Usage: tamsek [--version] [--help] [<folder>]\n"
    "\n"
    "  --version, -v    Print version and exit\n"
    "  --help, -h       Print this help and exit\n"
    "  <folder>         Open Tamsek and immediately scan <folder>\n";

void Print(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

int RunApplication(int& argc, char** argv) {
  const auto qt_app = tamsek::BuildQtApp(argc, argv);
  tamsek::App app;
  return app.Run();
}

}  // namespace

int main(int argc, char** argv) {
  // Only the first argument, compared exactly; "-?" works though the help does not list it.
  const std::string_view first = argc > 1 ? argv[1] : "";
  if (first == "--version" || first == "-v") {
    Print(kVersionText);
    return 0;
  }
  if (first == "--help" || first == "-h" || first == "-?") {
    Print(kHelpText);
    return 0;
  }

  tamsek::CrashLogger::Install();
  try {
    return RunApplication(argc, argv);
  } catch (...) {
    // Recorded here, then passed on: the process ends as for any unhandled failure.
    tamsek::CrashLogger::LogFatal("Program.Main", std::current_exception());
    throw;
  }
}
