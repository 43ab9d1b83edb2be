#include "ViewModels/ListRowsModel.h"

#include <gtest/gtest.h>
#include <QAbstractItemModelTester>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "ViewModels/DirectoryNodeViewModel.h"
#include "support/CaseName.h"
#include "support/TestTree.h"
#include "support/ui/EnglishLocale.h"

namespace tamsek {
namespace {

using testing::TestTree;

struct TreeCase {
  const char* name;
  std::vector<std::string_view> entries;
  int rows;
};
void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.name; }

class ListRowsModelTest : public testing::EnglishLocaleTest,
                          public ::testing::WithParamInterface<TreeCase> {};

// The table keeps to Qt's item-model rules, whatever rows the listed directory has.
TEST_P(ListRowsModelTest, KeepsToTheItemModelRules) {
  TestTree tree("/data");
  for (std::string_view entry : GetParam().entries) tree.Add(entry);
  DirectoryNodeViewModel wrapper(tree.Root());
  ListRowsModel model(wrapper.ListRows());
  const QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
  EXPECT_EQ(model.rowCount(), GetParam().rows);
  EXPECT_EQ(model.columnCount(), ListRowsModel::kColumnCount);
  for (int row = 0; row < model.rowCount(); ++row) {
    EXPECT_EQ(model.index(row, ListRowsModel::kNameColumn).data().toString(),
              QString::fromStdString(std::string(model.RowAt(row)->Name())));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Trees, ListRowsModelTest,
    ::testing::Values(TreeCase{"Empty", {}, 0}, TreeCase{"OnlyFiles", {"a=1", "b=0"}, 2},
                      TreeCase{"DirectoriesAndFiles", {"big/x=700", "small/", "c.bin=1"}, 3}),
    testing::CaseName());

}  // namespace
}  // namespace tamsek
