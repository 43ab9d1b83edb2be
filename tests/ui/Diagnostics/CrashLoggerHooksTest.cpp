#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "CrashLogFixture.h"
#include "Diagnostics/CrashLogger.h"

#include <unistd.h>

namespace tamsek {
namespace {

using testing::CrashLogTest;
using testing::IsRecordHeaderFor;
using testing::SplitLines;

using ::testing::ElementsAre;
using ::testing::KilledBySignal;

// The hooks end the process, so each case runs in a forked child that shares this process's log
// path; the parent reads what the child left.
class CrashLoggerHooksTest : public CrashLogTest {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "fast");
    CrashLogTest::SetUp();
  }

  // The lines after the record's three header lines, which must name the unhandled context.
  std::vector<std::string> OnlyRecordBody() const {
    const std::vector<std::string> lines = SplitLines(ReadLog());
    EXPECT_THAT(lines, IsRecordHeaderFor("AppDomain.UnhandledException"));
    if (lines.size() < 3) return {};
    return {lines.begin() + 3, lines.end()};
  }
};

[[noreturn]] void ThrowFromThread() {
  std::thread([] { throw std::runtime_error("worker failed"); }).join();
  std::abort();
}

[[noreturn]] void ThrowNonErrorFromThread() {
  std::thread([] { throw 42; }).join();
  std::abort();
}

volatile int g_unreachable_depth = -1;

// Overflows the stack; the volatile frame keeps every call from being folded away.
int Recurse(int depth) {
  if (depth == g_unreachable_depth) return 0;
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  return Recurse(depth + 1) + frame[0];
}

TEST_F(CrashLoggerHooksTest, AClosedStandardErrorLosesOnlyTheEcho) {
  EXPECT_EXIT(
      {
        int ends[2];
        if (pipe(ends) != 0) std::_Exit(3);
        close(ends[0]);
        dup2(ends[1], STDERR_FILENO);
        CrashLogger::LogFatal("Test.ClosedPipe",
                              std::make_exception_ptr(std::runtime_error("not fatal")));
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_NE(ReadLog().find("] Test.ClosedPipe"), std::string::npos);
}

TEST_F(CrashLoggerHooksTest, SegmentationFaultIsRecordedAndStillKillsTheProcess) {
  EXPECT_EXIT(
      {
        CrashLogger::Install();
        std::raise(SIGSEGV);
      },
      KilledBySignal(SIGSEGV), R"(\(crash log: .*crash\.log\))");
  EXPECT_THAT(OnlyRecordBody(),
              ElementsAre("tamsek::FatalSignal: SIGSEGV (segmentation fault)", ""));
}

TEST_F(CrashLoggerHooksTest, StackOverflowIsRecordedFromTheAlternateStack) {
  EXPECT_EXIT(
      {
        CrashLogger::Install();
        Recurse(0);
      },
      KilledBySignal(SIGSEGV), "SIGSEGV");
  EXPECT_THAT(OnlyRecordBody(),
              ElementsAre("tamsek::FatalSignal: SIGSEGV (segmentation fault)", ""));
}

TEST_F(CrashLoggerHooksTest, AbortIsRecorded) {
  EXPECT_EXIT(
      {
        CrashLogger::Install();
        std::abort();
      },
      KilledBySignal(SIGABRT), "SIGABRT");
  EXPECT_THAT(OnlyRecordBody(), ElementsAre("tamsek::FatalSignal: SIGABRT (abort)", ""));
}

TEST_F(CrashLoggerHooksTest, FailureEscapingAThreadIsRecordedOnce) {
  EXPECT_EXIT(
      {
        CrashLogger::Install();
        ThrowFromThread();
      },
      KilledBySignal(SIGABRT), "worker failed");
  EXPECT_THAT(OnlyRecordBody(), ElementsAre("std::runtime_error: worker failed", ""));
}

TEST_F(CrashLoggerHooksTest, EscapingObjectThatIsNoErrorWritesNothing) {
  EXPECT_EXIT(
      {
        CrashLogger::Install();
        ThrowNonErrorFromThread();
      },
      KilledBySignal(SIGABRT), "");
  EXPECT_FALSE(QFile::exists(log_path_));
}

}  // namespace
}  // namespace tamsek
