// The program's entry point: answers the version and help options without touching anything
// else, and otherwise runs the application until its last window has closed.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "App.h"
#include "AppBuilder.h"
#include "Diagnostics/CrashLogger.h"
#include "util/HeapSetup.h"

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

// The exit code of an option that only prints: a failure when standard output did not take the
// whole text (a full disk, a closed descriptor), so that no caller mistakes nothing for the text.
int Print(std::string_view text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  return std::fflush(stdout) == 0 && written ? EXIT_SUCCESS : EXIT_FAILURE;
}

int RunApplication(char* program_name, std::vector<std::string> arguments) {
  // Qt sees the program's name alone: the command line is the program's own, and Qt would act on
  // its options (-style, -reverse, -platform, ...) and take the argument after them. Qt's
  // environment variables still apply.
  int qt_argc = 1;
  char* qt_argv[] = {program_name, nullptr};
  const auto qt_app = tamsek::BuildQtApp(qt_argc, qt_argv);
  tamsek::MainWindow::Services services;
  services.arguments = std::move(arguments);
  tamsek::App app(std::move(services));
  return app.Run();
}

}  // namespace

int main(int argc, char** argv) {
  // Only the first argument, compared exactly; "-?" works though the help does not list it.
  const std::string_view first = argc > 1 ? argv[1] : "";
  if (first == "--version" || first == "-v") return Print(kVersionText);
  if (first == "--help" || first == "-h" || first == "-?") return Print(kHelpText);

  tamsek::ConfigureHeapForScans();
  tamsek::CrashLogger::Install();
  try {
    // The arguments' bytes as given: a folder or plan name need not be valid UTF-8.
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    char fallback_name[] = "tamsek";
    return RunApplication(argc > 0 ? argv[0] : fallback_name, std::move(arguments));
  } catch (...) {
    // Recorded here, then passed on: the process ends as for any unhandled failure.
    tamsek::CrashLogger::LogFatal("Program.Main", std::current_exception());
    throw;
  }
}
