#include "Services/WorkerThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace tamsek {
namespace {

using std::chrono::seconds;

// A work that waits for a later one must not hold it up: each work starts at once, on a thread
// other than the one that handed it.
TEST(WorkerThreadsTest, AWaitingWorkHoldsUpNoLaterOne) {
  WorkerThreads workers;
  std::promise<void> later_ran;
  std::shared_future<void> later_ran_future = later_ran.get_future().share();
  std::promise<bool> earlier_saw_it;
  std::promise<std::thread::id> ran_on;
  workers.Start([later_ran_future, &earlier_saw_it] {
    earlier_saw_it.set_value(later_ran_future.wait_for(seconds(30)) == std::future_status::ready);
  });
  workers.Start([&later_ran, &ran_on] {
    ran_on.set_value(std::this_thread::get_id());
    later_ran.set_value();
  });
  EXPECT_TRUE(earlier_saw_it.get_future().get());
  EXPECT_NE(ran_on.get_future().get(), std::this_thread::get_id());
}

// Waiting counts work started by work, and a join still runs what was handed before it; the
// workers take work again afterwards.
TEST(WorkerThreadsTest, WaitingAndJoiningLeaveNoHandedWorkUndone) {
  WorkerThreads workers;
  std::atomic<int> done{0};
  for (int i = 0; i < 20; ++i) {
    workers.Start([&workers, &done] {
      workers.Start([&done] { ++done; });
      ++done;
    });
  }
  workers.WaitUntilIdle();
  EXPECT_EQ(done, 40);

  for (int i = 0; i < 20; ++i) workers.Start([&done] { ++done; });
  workers.JoinAll();
  EXPECT_EQ(done, 60);

  workers.Start([&done] { ++done; });
  workers.WaitUntilIdle();
  EXPECT_EQ(done, 61);
}

}  // namespace
}  // namespace tamsek
