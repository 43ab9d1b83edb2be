#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFuture>
#include <QMetaObject>
#include <QObject>
#include <QTest>
#include <QThread>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Services/ApplicationThreadPromise.h"
#include "Services/ThreadHandOver.h"

namespace tamsek {
namespace {

bool OnApplicationThreadNow() { return QThread::currentThread() == qApp->thread(); }

// Runs the application's events until `future` ends: it ends on this thread.
template <typename T>
QFuture<T> Ended(QFuture<T> future) {
  EXPECT_TRUE(QTest::qWaitFor([&future] { return future.isFinished(); }, 10000));
  return future;
}

TEST(ApplicationThreadPromiseTest, PoolWorkEndsOnTheApplicationThreadWithItsResultOrFailure) {
  bool worked_off_thread = false;
  QFuture<std::vector<std::string>> listing = RunOnThreadPool([&worked_off_thread] {
    worked_off_thread = !OnApplicationThreadNow();
    return std::vector<std::string>{"/", "/home"};
  });
  EXPECT_EQ(Ended(listing).result(), (std::vector<std::string>{"/", "/home"}));
  EXPECT_TRUE(worked_off_thread);

  // The very exception thrown on the pool thread is rethrown to the awaiting thread, not one of
  // Qt's wrappers.
  QFuture<void> failing = RunOnThreadPool([] { throw std::invalid_argument("no such plan"); });
  try {
    Ended(failing).waitForFinished();
    ADD_FAILURE() << "no failure rethrown";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "no such plan");
  }
}

TEST(ApplicationThreadPromiseTest, OnlyTheFirstEndCountsFromAnyThread) {
  const ApplicationThreadPromise<int> promise;
  QFuture<int> answer = promise.Future();
  std::thread([promise] {
    promise.Finish(7);
    promise.Fail(std::make_exception_ptr(std::runtime_error("late")));
    promise.Finish(8);
  }).join();
  EXPECT_EQ(Ended(answer).results(), QList<int>{7});
}

class Recorder : public QObject {
 public:
  void Record(const std::string& value) {
    values.push_back(value);
    on_application_thread = on_application_thread && OnApplicationThreadNow();
  }
  std::vector<std::string> values;
  bool on_application_thread = true;
};

TEST(ThreadHandOverTest, AHandlerCallsItsReceiverOnTheApplicationThreadWhileItLives) {
  auto recorder = std::make_unique<Recorder>();
  const std::function<void(const std::string&)> handler =
      OnApplicationThread(recorder.get(), &Recorder::Record);
  std::thread([handler] {
    handler("first");
    handler("second");
  }).join();
  EXPECT_TRUE(QTest::qWaitFor([&recorder] { return recorder->values.size() == 2; }, 10000));
  EXPECT_EQ(recorder->values, (std::vector<std::string>{"first", "second"}));
  EXPECT_TRUE(recorder->on_application_thread);

  // A call handed over before the receiver went away finds it gone and does nothing.
  std::thread([handler] { handler("late"); }).join();
  recorder.reset();
  QCoreApplication::processEvents();
}

// Several threads hand work over while the application thread posts events of its own: every
// work runs, on the application thread, in the order its thread handed it.
TEST(ThreadHandOverTest, WorkFromManyThreadsRunsInEachThreadsOrder) {
  constexpr int kThreads = 4;
  constexpr int kWorks = 2000;
  std::vector<std::vector<int>> seen(kThreads);
  bool all_on_application_thread = true;
  std::vector<std::thread> posters;
  for (int poster = 0; poster < kThreads; ++poster) {
    posters.emplace_back([&seen, &all_on_application_thread, poster] {
      for (int work = 0; work < kWorks; ++work) {
        PostToApplicationThread([&seen, &all_on_application_thread, poster, work] {
          seen[poster].push_back(work);
          all_on_application_thread = all_on_application_thread && OnApplicationThreadNow();
        });
      }
    });
  }
  const auto all_seen = [&seen] {
    for (const std::vector<int>& works : seen) {
      if (works.size() < kWorks) return false;
    }
    return true;
  };
  // Posts and delivers its own events meanwhile, as a busy window does.
  int own_events = 0;
  int own_posted = 0;
  QDeadlineTimer deadline(10000);
  while (!all_seen() && !deadline.hasExpired()) {
    for (int event = 0; event < 3; ++event, ++own_posted) {
      QMetaObject::invokeMethod(
          qApp, [&own_events] { ++own_events; }, Qt::QueuedConnection);
    }
    QCoreApplication::processEvents();
  }
  for (std::thread& poster : posters) poster.join();
  QCoreApplication::processEvents();
  EXPECT_TRUE(all_seen());
  std::vector<int> in_order(kWorks);
  for (int work = 0; work < kWorks; ++work) in_order[work] = work;
  for (const std::vector<int>& works : seen) EXPECT_EQ(works, in_order);
  EXPECT_TRUE(all_on_application_thread);
  EXPECT_EQ(own_events, own_posted);
}

}  // namespace
}  // namespace tamsek
