#include <gtest/gtest.h>
#include <QCoroTask>
#include <QObject>
#include <QSignalSpy>

#include <coroutine>
#include <stdexcept>
#include <utility>

#include "Commands/AsyncRelayCommand.h"
#include "support/Gate.h"
#include "support/ui/CrashLogTest.h"

namespace tamsek {
namespace {

using testing::Gate;

QCoro::Task<> WaitForGate(Gate* gate, int* started) {
  ++*started;
  co_await gate->Wait();
}

QCoro::Task<> FailAtGate(Gate* gate) {
  co_await gate->Wait();
  throw std::runtime_error("operation failed");
}

QCoro::Task<> EndAtOnce(int* started) {
  ++*started;
  co_return;
}

class AsyncRelayCommandTest : public testing::CrashLogTest {
 protected:
  Gate gate_;
  int started_ = 0;
};

TEST_F(AsyncRelayCommandTest, DropsExecutionsWhileBusyAndRaisesTwice) {
  AsyncRelayCommand command([this] { return WaitForGate(&gate_, &started_); });
  QSignalSpy changed(&command, &CommandBase::CanExecuteChanged);

  command.Execute();
  EXPECT_EQ(changed.count(), 1);
  EXPECT_FALSE(command.CanExecute());
  command.Execute();  // dropped, not queued
  EXPECT_EQ(started_, 1);

  gate_.Open();
  EXPECT_EQ(changed.count(), 2);
  EXPECT_TRUE(command.CanExecute());
  EXPECT_EQ(started_, 1);

  command.Execute();
  EXPECT_EQ(started_, 2);
  gate_.Open();
  EXPECT_EQ(changed.count(), 4);
}

TEST_F(AsyncRelayCommandTest, BoundControlsAreDisabledWhileItRuns) {
  AsyncRelayCommand command([this] { return WaitForGate(&gate_, &started_); });
  bool enabled_seen = true;
  QObject::connect(&command, &CommandBase::CanExecuteChanged,
                   [&] { enabled_seen = command.CanExecute(); });

  command.Execute();
  EXPECT_FALSE(enabled_seen);
  gate_.Open();
  EXPECT_TRUE(enabled_seen);
}

TEST_F(AsyncRelayCommandTest, EnableTestCountsOnlyWhenIdle) {
  bool enabled = false;
  AsyncRelayCommand command([this] { return EndAtOnce(&started_); }, [&] { return enabled; });
  EXPECT_FALSE(command.CanExecute());
  enabled = true;
  EXPECT_TRUE(command.CanExecute());
}

TEST_F(AsyncRelayCommandTest, OperationThatEndedAtOnceStillRaisesTwice) {
  AsyncRelayCommand command([this] { return EndAtOnce(&started_); });
  QSignalSpy changed(&command, &CommandBase::CanExecuteChanged);

  command.Execute();
  EXPECT_EQ(started_, 1);
  EXPECT_EQ(changed.count(), 2);
  EXPECT_FALSE(command.IsBusy());
}

TEST_F(AsyncRelayCommandTest, FailureEndsTheBusyStateAndGoesOn) {
  AsyncRelayCommand failing_later([this] { return FailAtGate(&gate_); });
  AsyncRelayCommand failing_at_call(
      []() -> QCoro::Task<> { throw std::logic_error("operation could not start"); });
  QSignalSpy later(&failing_later, &CommandBase::CanExecuteChanged);
  QSignalSpy at_call(&failing_at_call, &CommandBase::CanExecuteChanged);

  failing_later.Execute();
  EXPECT_NO_THROW(gate_.Open());
  EXPECT_NO_THROW(failing_at_call.Execute());

  EXPECT_EQ(later.count(), 2);
  EXPECT_EQ(at_call.count(), 2);
  EXPECT_TRUE(failing_later.CanExecute());
  EXPECT_TRUE(failing_at_call.CanExecute());
  const QString log = LogText();
  EXPECT_EQ(log.count(QStringLiteral("] AppDomain.UnhandledException")), 2) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("operation failed")));
  EXPECT_TRUE(log.contains(QStringLiteral("operation could not start")));
}

TEST_F(AsyncRelayCommandTest, AThrowingChangeHandlerDoesNotLeaveItBusy) {
  AsyncRelayCommand command([this] { return EndAtOnce(&started_); });
  bool thrown = false;
  QObject::connect(&command, &CommandBase::CanExecuteChanged, [&] {
    if (!thrown) {
      thrown = true;
      throw std::runtime_error("handler failed");
    }
  });
  command.Execute();
  EXPECT_FALSE(command.IsBusy());
  EXPECT_TRUE(command.CanExecute());
  command.Execute();
  EXPECT_EQ(started_, 1);  // the first run stopped at the handler, the second ran
  EXPECT_TRUE(LogText().contains(QStringLiteral("handler failed")));
}

TEST_F(AsyncRelayCommandTest, CommandDestroyedWhileWaitingIsNotTouchedAtTheEnd) {
  auto command =
      std::make_unique<AsyncRelayCommand>([this] { return WaitForGate(&gate_, &started_); });
  command->Execute();
  command.reset();
  EXPECT_NO_THROW(gate_.Open());  // the operation ends after its command is gone
  EXPECT_EQ(started_, 1);
}

}  // namespace
}  // namespace tamsek
