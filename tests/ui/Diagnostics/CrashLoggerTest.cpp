#include "Diagnostics/CrashLogger.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <thread>

#include "CrashLogFixture.h"
#include "Diagnostics/AggregateError.h"
#include "platform/PlatformShellException.h"
#include "support/CaseName.h"
#include "util/TracedError.h"

namespace tamsek::testing {

// A traced error with a trace of the test's choosing.
class ScriptedTraceError final : public TracedError {
 public:
  ScriptedTraceError(const std::string& message, std::string trace)
      : TracedError(message), trace_(std::move(trace)) {}
  std::string StackTrace() const override { return trace_; }

 private:
  std::string trace_;
};

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

template <class Error>
std::exception_ptr Thrown(Error error) {
  try {
    throw error;
  } catch (...) {
    return std::current_exception();
  }
}

// `outer` thrown while handling `inner`, so that it holds `inner` as its inner failure.
template <class Error>
std::exception_ptr NestedOver(Error outer, std::exception_ptr inner) {
  try {
    std::rethrow_exception(inner);
  } catch (...) {
    try {
      std::throw_with_nested(outer);
    } catch (...) {
      return std::current_exception();
    }
  }
  return nullptr;
}

std::string Block(const std::exception_ptr& failure, int depth = 0) {
  std::string text;
  CrashLogger::WriteException(text, failure, depth);
  return text;
}

// The block without stack-trace frames, which depend on the build.
std::vector<std::string> BlockWithoutFrames(const std::exception_ptr& failure) {
  std::vector<std::string> lines;
  for (const std::string& line : SplitLines(Block(failure))) {
    if (line.find_first_not_of(' ') == line.find("at ")) continue;
    lines.push_back(line);
  }
  return lines;
}

using CrashLoggerTest = CrashLogTest;

TEST_F(CrashLoggerTest, NullFailureLeavesNoTrace) {
  ::testing::internal::CaptureStderr();
  CrashLogger::LogFatal("Program.Main", nullptr);
  EXPECT_THAT(::testing::internal::GetCapturedStderr(), IsEmpty());
  EXPECT_FALSE(QDir(temporary_.filePath(QStringLiteral("data"))).exists());
}

TEST_F(CrashLoggerTest, RecordCreatesFolderAndIsEchoedWithThePath) {
  ::testing::internal::CaptureStderr();
  CrashLogger::LogFatal("MainWindow.InitialFolder", Thrown(std::runtime_error("disk gone")));
  const std::string echo = ::testing::internal::GetCapturedStderr();

  const std::string log = ReadLog();
  const std::vector<std::string> lines = SplitLines(log);
  EXPECT_THAT(lines, IsRecordHeaderFor("MainWindow.InitialFolder"));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[3], "std::runtime_error: disk gone");
  EXPECT_EQ(lines[4], "");
  EXPECT_EQ(echo, log + "\n(crash log: " + log_path_.toStdString() + ")\n");
}

TEST_F(CrashLoggerTest, RecordsAreAppended) {
  CrashLogger::LogFatal("First", Thrown(std::runtime_error("one")));
  CrashLogger::LogFatal("Second", Thrown(std::runtime_error("two")));
  const std::vector<std::string> lines = SplitLines(ReadLog());
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_THAT(std::vector(lines.begin(), lines.begin() + 3), IsRecordHeaderFor("First"));
  EXPECT_THAT(std::vector(lines.begin() + 5, lines.end()), IsRecordHeaderFor("Second"));
  EXPECT_EQ(lines[8], "std::runtime_error: two");
}

TEST_F(CrashLoggerTest, FolderThatCannotBeMadeWritesNothingAnywhere) {
  // A regular file where a folder of the path should be: no one can create the folder.
  QFile blocker(temporary_.filePath(QStringLiteral("data")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  ::testing::internal::CaptureStderr();
  CrashLogger::LogFatal("Program.Main", Thrown(std::runtime_error("lost")));
  EXPECT_THAT(::testing::internal::GetCapturedStderr(), IsEmpty());
  EXPECT_FALSE(QFile::exists(log_path_));
}

TEST_F(CrashLoggerTest, TwoThreadsLeaveWholeRecordsOneAfterTheOther) {
  constexpr int kRecordsPerThread = 40;
  const auto log_many = [](const char* message) {
    for (int i = 0; i < kRecordsPerThread; ++i) {
      CrashLogger::LogFatal("TreemapControl.KickOffLayout", Thrown(std::runtime_error(message)));
    }
  };
  ::testing::internal::CaptureStderr();
  std::thread first(log_many, "from the first thread");
  std::thread second(log_many, "from the second thread");
  first.join();
  second.join();
  ::testing::internal::GetCapturedStderr();

  const std::vector<std::string> lines = SplitLines(ReadLog());
  ASSERT_EQ(lines.size(), 5u * 2 * kRecordsPerThread);
  for (size_t at = 0; at < lines.size(); at += 5) {
    EXPECT_THAT(std::vector(lines.begin() + at, lines.begin() + at + 3),
                IsRecordHeaderFor("TreemapControl.KickOffLayout"));
    EXPECT_THAT(lines[at + 3], StartsWith("std::runtime_error: from the "));
    EXPECT_EQ(lines[at + 4], "");
  }
}

TEST_F(CrashLoggerTest, UnobservedFailureIsWrittenAsAnAggregate) {
  ::testing::internal::CaptureStderr();
  CrashLogger::ReportUnobserved(Thrown(std::runtime_error("nobody awaited this")));
  ::testing::internal::GetCapturedStderr();
  const std::vector<std::string> lines = SplitLines(ReadLog());
  EXPECT_THAT(lines, IsRecordHeaderFor("TaskScheduler.UnobservedTaskException"));
  EXPECT_THAT(lines, ::testing::Contains("tamsek::AggregateError: One or more errors occurred."));
  EXPECT_THAT(
      std::vector(lines.end() - 3, lines.end()),
      ElementsAre("--- aggregate inner ---", "  std::runtime_error: nobody awaited this", ""));
}

struct TypeNameCase {
  const char* name;
  std::exception_ptr failure;
  const char* first_line;
};
void PrintTo(const TypeNameCase& c, std::ostream* os) { *os << c.name; }

class CrashLoggerTypeNameTest : public ::testing::TestWithParam<TypeNameCase> {};

TEST_P(CrashLoggerTypeNameTest, FirstLineIsQualifiedTypeAndMessage) {
  EXPECT_THAT(Block(GetParam().failure), StartsWith(std::string(GetParam().first_line) + "\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, CrashLoggerTypeNameTest,
    ::testing::Values(
        TypeNameCase{"Standard", Thrown(std::out_of_range("index 3")),
                     "std::out_of_range: index 3"},
        TypeNameCase{"EmptyMessage", Thrown(std::runtime_error("")), "std::runtime_error: "},
        TypeNameCase{"MultiLineMessage", Thrown(std::runtime_error("a\nb")),
                     "std::runtime_error: a\nb"},
        TypeNameCase{"NestedWrapperHidden",
                     NestedOver(std::runtime_error("outer"), Thrown(std::logic_error("inner"))),
                     "std::runtime_error: outer"},
        TypeNameCase{"AbiNamespaceHidden",
                     Thrown(std::filesystem::filesystem_error(
                         "gone", std::make_error_code(std::errc::no_such_file_or_directory))),
                     "std::filesystem::filesystem_error: filesystem error: gone: No such file or "
                     "directory"},
        TypeNameCase{"OwnType", Thrown(PlatformShellException("Couldn't open 'x'", nullptr)),
                     "tamsek::PlatformShellException: Couldn't open 'x'"},
        TypeNameCase{"NotAnErrorObject", Thrown(42), "int: "}),
    testing::CaseName());

TEST(CrashLoggerBlockTest, UntracedFailureIsOneLine) {
  EXPECT_EQ(Block(Thrown(std::runtime_error("plain"))), "std::runtime_error: plain\n");
}

TEST(CrashLoggerBlockTest, InnerThenAggregateAreIndentedPerLevel) {
  const std::exception_ptr aggregate = Thrown(AggregateError(
      {Thrown(std::runtime_error("first member")), Thrown(std::logic_error("second member"))}));
  const std::exception_ptr failure =
      NestedOver(std::runtime_error("outer"), NestedOver(std::runtime_error("middle"), aggregate));
  EXPECT_THAT(
      BlockWithoutFrames(failure),
      ElementsAre("std::runtime_error: outer", "--- inner ---", "  std::runtime_error: middle",
                  "  --- inner ---", "    tamsek::AggregateError: One or more errors occurred.",
                  "    --- aggregate inner ---", "      std::runtime_error: first member",
                  "    --- aggregate inner ---", "      std::logic_error: second member"));
}

TEST(CrashLoggerBlockTest, AggregateWritesMembersButNotItsOwnNestedFailure) {
  const std::exception_ptr aggregate = NestedOver(
      AggregateError({Thrown(std::runtime_error("member"))}), Thrown(std::runtime_error("member")));
  EXPECT_THAT(BlockWithoutFrames(aggregate),
              ElementsAre("tamsek::AggregateError: One or more errors occurred.",
                          "--- aggregate inner ---", "  std::runtime_error: member"));
  EXPECT_THAT(BlockWithoutFrames(Thrown(AggregateError({}))),
              ElementsAre("tamsek::AggregateError: One or more errors occurred."));
}

TEST(CrashLoggerBlockTest, PlatformShellExceptionWritesItsUnderlyingError) {
  const std::exception_ptr failure =
      Thrown(PlatformShellException("Couldn't delete 'x'", Thrown(std::runtime_error("EIO"))));
  // The core's own errors carry the stack where they were made.
  const std::string block = Block(failure);
  EXPECT_THAT(block, HasSubstr("\n   at "));
  EXPECT_THAT(BlockWithoutFrames(failure),
              ElementsAre("tamsek::PlatformShellException: Couldn't delete 'x'", "--- inner ---",
                          "  std::runtime_error: EIO"));
}

TEST(CrashLoggerBlockTest, StackTraceLinesAreSplitAtLineFeedsAndIndented) {
  const std::exception_ptr failure =
      Thrown(ScriptedTraceError("scripted", "   at Frame1\r\n   at Frame2\r\r\n\n   at Frame3\n"));
  EXPECT_EQ(Block(failure, 1),
            "  tamsek::testing::ScriptedTraceError: scripted\n"
            "     at Frame1\n     at Frame2\n  \n     at Frame3\n  \n");
}

TEST(CrashLoggerBlockTest, TracedErrorCarriesTheStackWhereItWasMade) {
  const std::string block = Block(Thrown(TracedError("traced")));
  const std::vector<std::string> lines = SplitLines(block);
  ASSERT_GT(lines.size(), 1u);
  EXPECT_EQ(lines[0], "tamsek::TracedError: traced");
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_THAT(lines[i], StartsWith("   at "));
  EXPECT_THAT(block, HasSubstr("tamsek_ui_Diagnostics_tests"));
}

}  // namespace
}  // namespace tamsek::testing
