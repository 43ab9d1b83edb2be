#include <gtest/gtest.h>
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QString>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ViewModels/DirectoryNodeViewModel.h"
#include "ViewModels/ListRowsModel.h"
#include "ViewModels/ListRowsSortProxy.h"
#include "support/TestTree.h"
#include "support/ui/EnglishLocale.h"

namespace tamsek {
namespace {

using testing::TestTree;

class ListModelTest : public testing::EnglishLocaleTest {
 protected:
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int row = 0; row < view_.rowCount(); ++row) names.push_back(view_.RowAt(row)->Name());
    return names;
  }

  // The sizes add up to 1151 bytes. b.bin and A.bin have the same size, which makes them the tie
  // in the sort cases, and their capitals show how names are compared.
  TestTree tree_{"/data", {"big/x=700", "small/y=50", "b.bin=200", "A.bin=200", "c.bin=1"}};
  DirectoryNodeViewModel wrapper_{tree_.Root()};
  ListRowsSortProxy view_{wrapper_.ListRows()};
  // Ends the test program if the proxy breaks the item model rules. Each of these members uses the
  // one before it, so their order must be kept.
  QAbstractItemModelTester tester_{&view_, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(ListModelTest, ShowsTheRowsInTheirOwnOrderUntilSorted) {
  EXPECT_EQ(Names(), (std::vector<std::string>{"big", "small", "b.bin", "A.bin", "c.bin"}));
  EXPECT_EQ(view_.SortMember(), std::nullopt);
  EXPECT_EQ(view_.columnCount(), 4);
  EXPECT_EQ(view_.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Size"));
  const QModelIndex big = view_.index(0, 0);
  EXPECT_EQ(view_.data(big).toString(), QStringLiteral("big"));
  EXPECT_EQ(view_.data(view_.index(0, ListRowsModel::kSizeColumn)).toString(),
            QStringLiteral("700.0 B"));
  EXPECT_EQ(view_.data(view_.index(4, ListRowsModel::kItemsColumn)).toLongLong(), 1);
  // 700 of 1151 bytes is 60.8 percent, shown rounded; the role checked next gives the unrounded
  // figure.
  EXPECT_EQ(view_.data(view_.index(0, ListRowsModel::kPercentColumn)).toString(),
            QStringLiteral("61%"));
  EXPECT_NEAR(view_.data(big, ListRowsModel::PercentRole).toDouble(), 700.0 * 100 / 1151, 1e-9);
}

// The names are the expected rows from top to bottom.
struct SortCase {
  const char* member;
  bool descending;
  std::vector<std::string> names;
};
void PrintTo(const SortCase& c, std::ostream* os) {
  *os << c.member << (c.descending ? " descending" : " ascending");
}

class ListSortTest : public ListModelTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(ListSortTest, SortsByTheRowsStoredValuesKeepingTiesInOrder) {
  // ApplySort sets the order silently, while a sort asked for by the view through sort() is
  // announced.
  QSignalSpy announced(&view_, &ListRowsSortProxy::SortDescriptionsChanged);
  view_.ApplySort(QString::fromLatin1(GetParam().member), GetParam().descending);
  EXPECT_EQ(announced.count(), 0);
  EXPECT_EQ(view_.SortMember(), QString::fromLatin1(GetParam().member));
  EXPECT_EQ(view_.SortDescending(), GetParam().descending);
  EXPECT_EQ(Names(), GetParam().names);
}

// b.bin stays ahead of A.bin in both size orders, so descending is not simply ascending reversed.
// Names compare by bytes: capitals come first, and "b.bin" precedes "big" because '.' is lower
// than 'i'. Each row holds one item, so sorting by ItemCount leaves the build order.
INSTANTIATE_TEST_SUITE_P(
    Members, ListSortTest,
    ::testing::Values(SortCase{"Name", false, {"A.bin", "b.bin", "big", "c.bin", "small"}},
                      SortCase{"SizeBytes", false, {"c.bin", "small", "b.bin", "A.bin", "big"}},
                      SortCase{"SizeBytes", true, {"big", "b.bin", "A.bin", "small", "c.bin"}},
                      SortCase{"ItemCount", true, {"big", "small", "b.bin", "A.bin", "c.bin"}},
                      SortCase{
                          "PercentOfParent", false, {"c.bin", "small", "b.bin", "A.bin", "big"}}),
    [](const auto& test) {
      // The direction is part of the name because SizeBytes occurs twice and GoogleTest needs
      // unique names.
      return std::string(test.param.member) + (test.param.descending ? "Descending" : "Ascending");
    });

TEST_F(ListModelTest, AViewSortIsAnnouncedAndFindsItsRowsAgain) {
  QSignalSpy announced(&view_, &ListRowsSortProxy::SortDescriptionsChanged);
  // Keeps the row itself, not its number, since sorting moves rows.
  const ListRowViewModel* small = view_.RowAt(1).get();
  view_.sort(ListRowsModel::kSizeColumn, Qt::AscendingOrder);
  EXPECT_EQ(announced.count(), 1);
  // By ascending size only c.bin, with 1 byte, comes before "small" with 50.
  EXPECT_EQ(view_.RowOf(small), 1);
  // Five rows are numbered 0 to 4; a number past the end gives null.
  EXPECT_EQ(view_.RowAt(5), nullptr);
  // An unknown member clears the sort, and the rows return to their build order, where "small" is
  // second.
  view_.ApplySort(QStringLiteral("NoSuchMember"), true);
  EXPECT_EQ(view_.SortMember(), std::nullopt);
  EXPECT_EQ(view_.RowOf(small), 1);
}

}  // namespace
}  // namespace tamsek
