#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QTreeView>
#include <memory>

#include "Controls/TreeRowDelegate.h"
#include "Theming/ThemeResources.h"

namespace tamsek {
namespace {

TEST(TreeRowDelegate, RowsAreThirtyTwoHighUntilAThemeGivesTheTreeItemHeight) {
  ThemeResources resources;
  TreeRowDelegate delegate(resources);
  QStandardItemModel model;
  model.appendRow(new QStandardItem(QStringLiteral("folder")));
  QStyleOptionViewItem option;
  option.font = QFont();
  EXPECT_EQ(delegate.sizeHint(option, model.index(0, 0)).height(), 32);

  auto theme = std::make_shared<ThemeDictionary>();
  theme->insert(QStringLiteral("TreeViewItemMinHeight"), 40.0);
  resources.AppendMergedDictionary(theme);
  EXPECT_EQ(delegate.sizeHint(option, model.index(0, 0)).height(), 40);
}

}  // namespace
}  // namespace tamsek
