#include <gtest/gtest.h>
#include <QAction>
#include <QPushButton>
#include <QVariant>

#include <memory>
#include <stdexcept>

#include "Commands/RelayCommand.h"
#include "Controls/CommandBinding.h"
#include "support/TestTree.h"
#include "support/ui/CrashLogTest.h"

namespace tamsek {
namespace {

using CommandBindingTest = testing::CrashLogTest;

TEST_F(CommandBindingTest, ButtonFollowsTheCommand) {
  int runs = 0;
  bool enabled = false;
  RelayCommand<> command([&] { ++runs; }, [&] { return enabled; });
  QPushButton button;
  BindCommand(button, command);

  EXPECT_FALSE(button.isEnabled());
  button.click();
  EXPECT_EQ(runs, 0);

  enabled = true;
  command.RaiseCanExecuteChanged();
  EXPECT_TRUE(button.isEnabled());
  button.click();
  EXPECT_EQ(runs, 1);
}

TEST_F(CommandBindingTest, ActionPassesItsParameterAndSurvivesAFailure) {
  testing::TestTree tree("/r", {"a/"});
  DirectoryNode* received = nullptr;
  RelayCommand<DirectoryNode*> command([&](DirectoryNode* node) {
    received = node;
    throw std::runtime_error("action failed");
  });
  QAction action;
  BindCommand(action, command, QVariant::fromValue(tree.Find("a")));

  EXPECT_TRUE(action.isEnabled());
  EXPECT_NO_THROW(action.trigger());
  EXPECT_EQ(received, tree.Find("a"));
  EXPECT_TRUE(LogText().contains(QStringLiteral("action failed")));
}

TEST_F(CommandBindingTest, BindingEndsWithTheCommand) {
  auto command = std::make_unique<RelayCommand<>>([] {});
  QPushButton button;
  BindCommand(button, *command);
  command.reset();
  EXPECT_NO_THROW(button.click());
}

}  // namespace
}  // namespace tamsek
