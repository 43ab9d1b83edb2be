// The program's version and help options, and what it does without a display.
#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <cctype>
#include <string>

#include "Program/ProgramRun.h"
#include "support/ui/QStringPrinter.h"

namespace tamsek {
namespace {

using testing::ProgramHome;
using testing::ProgramResult;
using testing::RunProgram;

const QString kVersionLine = QStringLiteral("Tamsek 1.0.0 (1.0.0)");
const QString kHelpText = QStringLiteral(
    "Usage: tamsek [--version] [--help] [<folder>]\n"
    "\n"
    "  --version, -v    Print version and exit\n"
    "  --help, -h       Print this help and exit\n"
    "  <folder>         Open Tamsek and immediately scan <folder>\n");

// A readable test name for the arguments: letters and digits kept, everything else spelled out.
std::string ArgumentName(const ::testing::TestParamInfo<const char*>& test) {
  std::string name;
  for (const char* c = test.param; *c != '\0'; ++c) {
    if (std::isalnum(static_cast<unsigned char>(*c))) {
      name += *c;
    } else {
      name += *c == '-' ? "Dash" : *c == '?' ? "Question" : *c == '/' ? "Slash" : "_";
    }
  }
  return name;
}

class CommandLineTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { ASSERT_TRUE(home_.IsValid()); }

  // The options touch nothing: no settings, no crash log, no folder in the home.
  void ExpectHomeUntouched() const {
    EXPECT_TRUE(QDir(home_.Path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
  }

  ProgramHome home_;
};

class VersionOption : public CommandLineTest {};

TEST_P(VersionOption, PrintsTwoLinesAndExitsWithoutADisplay) {
  const ProgramResult result = RunProgram({QString::fromUtf8(GetParam())}, home_.Environment());
  EXPECT_EQ(result.exit_status, QProcess::NormalExit);
  EXPECT_EQ(result.exit_code, 0);
  const QStringList lines = result.standard_output.split(u'\n');
  ASSERT_EQ(lines.size(), 3) << result.standard_output.toStdString();  // two lines, each ended
  EXPECT_EQ(lines[0], kVersionLine);
  EXPECT_FALSE(lines[1].isEmpty());
  EXPECT_TRUE(lines[2].isEmpty());
  EXPECT_EQ(result.standard_error, QString());
  ExpectHomeUntouched();
}

INSTANTIATE_TEST_SUITE_P(Options, VersionOption, ::testing::Values("--version", "-v"),
                         ArgumentName);

class HelpOption : public CommandLineTest {};

TEST_P(HelpOption, PrintsTheFiveUsageLinesAndExitsWithoutADisplay) {
  const ProgramResult result =
      RunProgram({QString::fromUtf8(GetParam()), QStringLiteral("/")}, home_.Environment());
  EXPECT_EQ(result.exit_status, QProcess::NormalExit);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.standard_output, kHelpText);
  EXPECT_EQ(result.standard_error, QString());
  ExpectHomeUntouched();
}

INSTANTIATE_TEST_SUITE_P(Options, HelpOption, ::testing::Values("--help", "-h", "-?"),
                         ArgumentName);

// Standard output that takes nothing (a full disk): the text was not printed, and the exit code
// says so.
class PrintingOption : public CommandLineTest {};

TEST_P(PrintingOption, FailsWhenStandardOutputTakesNothing) {
  const QString full = QStringLiteral("/dev/full");
  if (!QFileInfo::exists(full)) GTEST_SKIP() << "this machine has no /dev/full";
  const ProgramResult result =
      RunProgram({QString::fromUtf8(GetParam())}, home_.Environment(), full);
  EXPECT_EQ(result.exit_status, QProcess::NormalExit);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.standard_error, QString());
  ExpectHomeUntouched();
}

INSTANTIATE_TEST_SUITE_P(Options, PrintingOption,
                         ::testing::Values("--version", "-v", "--help", "-h", "-?"), ArgumentName);

// Anything else starts the application, which without a display ends with Qt's own message and
// exit code 1: no version text, and no crash-log record.
class NotAnOption : public CommandLineTest {};

TEST_P(NotAnOption, StartsTheApplicationWhichNeedsADisplay) {
  const QStringList arguments = QString::fromUtf8(GetParam()).split(u' ');
  const ProgramResult result = RunProgram(arguments, home_.Environment());
  EXPECT_EQ(result.exit_status, QProcess::NormalExit);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.standard_output, QString());
  EXPECT_TRUE(result.standard_error.contains(QStringLiteral("could not connect to display")))
      << result.standard_error.toStdString();
  EXPECT_FALSE(QFileInfo::exists(home_.CrashLogPath()));
}

INSTANTIATE_TEST_SUITE_P(Arguments, NotAnOption,
                         ::testing::Values("--Version", "-V", "--version=1", "/ --version", "-H /",
                                           "-?x"),
                         ArgumentName);

}  // namespace
}  // namespace tamsek
