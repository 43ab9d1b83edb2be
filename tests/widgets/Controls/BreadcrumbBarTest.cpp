#include "Controls/BreadcrumbBar.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QToolButton>

#include "Theming/ThemeResources.h"
#include "support/TestTree.h"

namespace tamsek {
namespace {

class BreadcrumbBarTest : public ::testing::Test {
 protected:
  BreadcrumbBarTest()
      : tree_("/scan", {"a/b/c.txt=10"}),
        view_model_([this](DirectoryNode* node) { drilled_.push_back(node); }) {
    bar_.SetDataContext(&view_model_);
  }

  // The texts of the bar's row, in order.
  QStringList Texts() const {
    QStringList texts;
    for (int i = 0; i < bar_.layout()->count(); ++i) {
      QWidget* child = bar_.layout()->itemAt(i)->widget();
      if (auto* button = qobject_cast<QToolButton*>(child)) texts << button->text();
      if (auto* label = qobject_cast<QLabel*>(child)) texts << label->text();
    }
    return texts;
  }

  static DirectoryNode& Child(DirectoryNode& node, const char* name) {
    return *node.FindSubdirectory(name);
  }

  ThemeResources resources_;
  testing::TestTree tree_;
  std::vector<DirectoryNode*> drilled_;
  TreemapViewModel view_model_;
  BreadcrumbBar bar_{resources_};
};

TEST_F(BreadcrumbBarTest, TakesNoRoomWithoutACurrentRoot) {
  EXPECT_TRUE(bar_.isHidden());
  EXPECT_TRUE(Texts().isEmpty());
}

TEST_F(BreadcrumbBarTest, ShowsThePathFromTheScanRootWithSeparators) {
  DirectoryNode& b = Child(Child(tree_.Root(), "a"), "b");
  view_model_.SetCurrentRoot(std::make_shared<DirectoryNodeViewModel>(b));
  EXPECT_FALSE(bar_.isHidden());
  EXPECT_EQ(Texts(), (QStringList{QStringLiteral("/scan"), QStringLiteral("›"), QStringLiteral("a"),
                                  QStringLiteral("›"), QStringLiteral("b"), QStringLiteral("›")}));
}

TEST_F(BreadcrumbBarTest, AClickDrillsToThatSegmentsDirectory) {
  DirectoryNode& a = Child(tree_.Root(), "a");
  view_model_.SetCurrentRoot(std::make_shared<DirectoryNodeViewModel>(Child(a, "b")));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  auto buttons = bar_.findChildren<QToolButton*>();
  ASSERT_EQ(buttons.size(), 3);
  buttons[1]->click();
  ASSERT_EQ(drilled_.size(), 1u);
  EXPECT_EQ(drilled_[0], &a);
}

TEST_F(BreadcrumbBarTest, ClickingRebuildsSafely) {
  // The drill changes the current root, which rebuilds the bar under the clicked button.
  DirectoryNode& a = Child(tree_.Root(), "a");
  TreemapViewModel* view_model = nullptr;
  TreemapViewModel drilling([&](DirectoryNode* node) {
    view_model->SetCurrentRoot(std::make_shared<DirectoryNodeViewModel>(*node));
  });
  view_model = &drilling;
  bar_.SetDataContext(&drilling);
  drilling.SetCurrentRoot(std::make_shared<DirectoryNodeViewModel>(Child(a, "b")));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  bar_.findChildren<QToolButton*>()[0]->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Texts(), (QStringList{QStringLiteral("/scan"), QStringLiteral("›")}));
}

}  // namespace
}  // namespace tamsek
