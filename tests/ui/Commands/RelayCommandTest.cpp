#include "Commands/RelayCommand.h"

#include <gtest/gtest.h>
#include <QSignalSpy>
#include <QVariant>

#include <typeinfo>

#include "support/TestTree.h"

namespace tamsek {
namespace {

TEST(RelayCommandTest, EnableTestAndExecute) {
  int runs = 0;
  bool enabled = false;
  RelayCommand<> command([&] { ++runs; }, [&] { return enabled; });
  RelayCommand<> always([&] { ++runs; });

  EXPECT_FALSE(command.CanExecute());
  EXPECT_TRUE(always.CanExecute(QVariant(3)));
  command.Execute();  // runs although disabled: refusing is the binding's job
  enabled = true;
  EXPECT_TRUE(command.CanExecute());
  EXPECT_EQ(runs, 1);

  QSignalSpy changed(&command, &CommandBase::CanExecuteChanged);
  command.RaiseCanExecuteChanged();
  EXPECT_EQ(changed.count(), 1);
}

TEST(TypedRelayCommandTest, ConvertsItsParameter) {
  testing::TestTree tree("/r", {"a/"});
  DirectoryNode* received = &tree.Root();
  int tests = 0;
  RelayCommand<DirectoryNode*> command([&](DirectoryNode* node) { received = node; },
                                       [&](DirectoryNode* node) {
                                         ++tests;
                                         return node != nullptr;
                                       });

  command.Execute();  // no parameter: a null node
  EXPECT_EQ(received, nullptr);
  EXPECT_FALSE(command.CanExecute());

  DirectoryNode* a = tree.Find("a");
  command.Execute(QVariant::fromValue(a));
  EXPECT_EQ(received, a);
  EXPECT_TRUE(command.CanExecute(QVariant::fromValue(a)));
  EXPECT_EQ(tests, 2);
}

TEST(TypedRelayCommandTest, ParameterOfAnotherTypeThrowsBeforeRunning) {
  int runs = 0;
  int tests = 0;
  RelayCommand<DirectoryNode*> tested([&](DirectoryNode*) { ++runs; },
                                      [&](DirectoryNode*) { return ++tests > 0; });
  RelayCommand<DirectoryNode*> untested([&](DirectoryNode*) { ++runs; });

  EXPECT_THROW(tested.Execute(QVariant(42)), std::bad_cast);
  EXPECT_THROW(tested.CanExecute(QVariant(QStringLiteral("a"))), std::bad_cast);
  EXPECT_TRUE(untested.CanExecute(QVariant(42)));  // no test: nothing to convert for
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(tests, 0);
}

}  // namespace
}  // namespace tamsek
