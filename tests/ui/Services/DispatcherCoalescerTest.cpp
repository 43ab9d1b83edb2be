#include "Services/DispatcherCoalescer.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QTest>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace tamsek {
namespace {

TEST(DispatcherCoalescerTest, TicksOnlyOnceStartedAndNeverOffTheMainThread) {
  int ticks = 0;
  DispatcherCoalescer timer(std::chrono::milliseconds(1), [&ticks] { ++ticks; });
  EXPECT_FALSE(timer.IsRunning());
  timer.Start();
  EXPECT_TRUE(QTest::qWaitFor([&ticks] { return ticks >= 2; }, 10000));
  timer.Dispose();
  const int stopped_at = ticks;
  QCoreApplication::processEvents();
  EXPECT_EQ(ticks, stopped_at);

  bool threw = false;
  std::thread([&threw] {
    try {
      DispatcherCoalescer off_thread(std::chrono::milliseconds(33), [] {});
    } catch (const std::logic_error&) {
      threw = true;
    }
  }).join();
  EXPECT_TRUE(threw);
}

}  // namespace
}  // namespace tamsek
