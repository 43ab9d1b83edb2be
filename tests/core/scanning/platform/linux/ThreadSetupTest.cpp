#include "scanning/ThreadSetup.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <thread>

namespace tamsek {
namespace {

int OwnNice() { return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid))); }

// Configures a new thread as a background one and reports its nice value; `then` runs on it
// afterwards, as the thread's own work would.
template <typename Then>
int NiceOfBackgroundThread(Then then) {
  int nice = 0;
  std::thread([&] {
    ConfigureBackgroundThread("Tamsek test thread", "tamsek-test");
    nice = OwnNice();
    then();
  }).join();
  return nice;
}

TEST(ThreadSetupTest, EveryBackgroundThreadRunsOneStepBelowTheMainThread) {
  const int main_nice = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
  if (main_nice > 19 - 5) GTEST_SKIP() << "the main thread's nice value leaves no room below";
  int inner = 0;
  const int outer = NiceOfBackgroundThread([&] { inner = NiceOfBackgroundThread([] {}); });
  EXPECT_EQ(outer, main_nice + 5);
  // A background thread started by another one, as the listing helpers are by a scan worker.
  EXPECT_EQ(inner, main_nice + 5);
}

}  // namespace
}  // namespace tamsek
