#include <gtest/gtest.h>
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QString>

#include <algorithm>
#include <memory>
#include <numeric>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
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
    for (int row = 0; row < view_.rowCount(); ++row) names.emplace_back(view_.RowAt(row)->Name());
    return names;
  }

  TestTree tree_{"/data", {"big/x=700", "small/y=50", "b.bin=200", "A.bin=200", "c.bin=1"}};
  DirectoryNodeViewModel wrapper_{tree_.Root()};
  ListRowsSortProxy view_{wrapper_.ListRows()};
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
  EXPECT_EQ(view_.data(view_.index(0, ListRowsModel::kPercentColumn)).toString(),
            QStringLiteral("61%"));
  EXPECT_NEAR(view_.data(big, ListRowsModel::PercentRole).toDouble(), 700.0 * 100 / 1151, 1e-9);
}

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
  QSignalSpy announced(&view_, &ListRowsSortProxy::SortDescriptionsChanged);
  view_.ApplySort(QString::fromLatin1(GetParam().member), GetParam().descending);
  EXPECT_EQ(announced.count(), 0);
  EXPECT_EQ(view_.SortMember(), QString::fromLatin1(GetParam().member));
  EXPECT_EQ(view_.SortDescending(), GetParam().descending);
  EXPECT_EQ(Names(), GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(
    Members, ListSortTest,
    ::testing::Values(SortCase{"Name", false, {"A.bin", "b.bin", "big", "c.bin", "small"}},
                      SortCase{"SizeBytes", false, {"c.bin", "small", "b.bin", "A.bin", "big"}},
                      SortCase{"SizeBytes", true, {"big", "b.bin", "A.bin", "small", "c.bin"}},
                      SortCase{"ItemCount", true, {"big", "small", "b.bin", "A.bin", "c.bin"}},
                      SortCase{
                          "PercentOfParent", false, {"c.bin", "small", "b.bin", "A.bin", "big"}}),
    [](const auto& test) {
      return std::string(test.param.member) + (test.param.descending ? "Descending" : "Ascending");
    });

TEST_F(ListModelTest, AViewSortIsAnnouncedAndFindsItsRowsAgain) {
  QSignalSpy announced(&view_, &ListRowsSortProxy::SortDescriptionsChanged);
  const ListRowViewModel* small = view_.RowAt(1).get();
  view_.sort(ListRowsModel::kSizeColumn, Qt::AscendingOrder);
  EXPECT_EQ(announced.count(), 1);
  EXPECT_EQ(view_.RowOf(small), 1);
  EXPECT_EQ(view_.RowAt(5), nullptr);
  view_.ApplySort(QStringLiteral("NoSuchMember"), true);
  EXPECT_EQ(view_.SortMember(), std::nullopt);
  EXPECT_EQ(view_.RowOf(small), 1);
}

// A directory of many rows with many equal values and names that share long prefixes (also
// bytes above 0x7F), where the sorts must agree with a stable sort of the build's order.
class ManyRowsTest : public testing::EnglishLocaleTest {
 protected:
  ManyRowsTest() {
    std::mt19937 random(11);
    const std::vector<std::string> stems = {
        "", "a", "A", "shared_prefix_", "shared_prefix_long_", "\xC3\xA9", "\xFF"};
    FileBlockBuilder files;
    int64_t total = 0;
    for (int file = 0; file < 600; ++file) {
      const std::string name = stems[random() % stems.size()] + std::to_string(random() % 40) +
                               (random() % 2 == 0 ? ".bin" : "");
      const auto size = static_cast<int64_t>(random() % 5 * 100);
      files.Add(name, size, Timestamp{}, size > 0);
      total += size;
    }
    tree_.Root().AddFiles(std::move(files));
    tree_.Root().Accumulate(total, 600);
    for (int directory = 0; directory < 30; ++directory) {
      tree_.Add("shared_prefix_" + std::to_string(directory % 7) + "_" + std::to_string(directory) +
                "/f=" + std::to_string(random() % 3 * 100));
    }
    tree_.At("shared_prefix_3_3").RecordIssue("/data/shared_prefix_3_3", true);
  }

  TestTree tree_{"/data"};
  DirectoryNodeViewModel wrapper_{tree_.Root()};
};

using ManyRowsSortCase = std::tuple<int, Qt::SortOrder>;
class ManyRowsSortTest : public ManyRowsTest,
                         public ::testing::WithParamInterface<ManyRowsSortCase> {};

TEST_P(ManyRowsSortTest, SortsAsAStableSortOfTheBuildByTheRowsValues) {
  const auto [column, order] = GetParam();
  const ListRowList rows = wrapper_.ListRows();
  ListRowsSortProxy view(rows);
  QAbstractItemModelTester tester(&view, QAbstractItemModelTester::FailureReportingMode::Fatal);
  view.sort(column, order);

  const auto less = [&rows, column = column](size_t a, size_t b) {
    const ListRowViewModel& x = *rows[a];
    const ListRowViewModel& y = *rows[b];
    switch (column) {
      case ListRowsModel::kNameColumn:
        return x.Name() < y.Name();
      case ListRowsModel::kSizeColumn:
        return x.SizeBytes() < y.SizeBytes();
      case ListRowsModel::kItemsColumn:
        return x.RowItemCount() < y.RowItemCount();
      default:
        return x.PercentOfParent() < y.PercentOfParent();
    }
  };
  std::vector<size_t> expected(rows.size());
  std::iota(expected.begin(), expected.end(), size_t{0});
  std::stable_sort(expected.begin(), expected.end(), [&, order = order](size_t a, size_t b) {
    return order == Qt::DescendingOrder ? less(b, a) : less(a, b);
  });
  ASSERT_EQ(view.rowCount(), static_cast<int>(rows.size()));
  for (int row = 0; row < view.rowCount(); ++row) {
    ASSERT_EQ(view.RowAt(row), rows[expected[static_cast<size_t>(row)]]) << "row " << row;
    EXPECT_EQ(view.RowOf(view.RowAt(row).get()), row);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Columns, ManyRowsSortTest,
    ::testing::Combine(::testing::Values(ListRowsModel::kNameColumn, ListRowsModel::kSizeColumn,
                                         ListRowsModel::kItemsColumn,
                                         ListRowsModel::kPercentColumn),
                       ::testing::Values(Qt::AscendingOrder, Qt::DescendingOrder)),
    [](const auto& test) {
      return ListRowsModel::SortMemberOf(std::get<0>(test.param)).toStdString() +
             (std::get<1>(test.param) == Qt::DescendingOrder ? "Descending" : "Ascending");
    });

// The cells are made from the build's values without the row objects; they must read as the
// row objects' own texts and figures.
TEST_F(ManyRowsTest, CellsShowWhatTheRowObjectsSay) {
  ListRowsSortProxy view(wrapper_.ListRows());
  view.sort(ListRowsModel::kNameColumn, Qt::AscendingOrder);
  const auto cell = [&view](int row, int column, int role = Qt::DisplayRole) {
    return view.data(view.index(row, column), role);
  };
  std::vector<std::vector<QVariant>> cells;  // read before any row object is made
  for (int row = 0; row < view.rowCount(); ++row) {
    cells.push_back(
        {cell(row, ListRowsModel::kNameColumn), cell(row, ListRowsModel::kSizeColumn),
         cell(row, ListRowsModel::kItemsColumn), cell(row, ListRowsModel::kPercentColumn),
         cell(row, 0, ListRowsModel::PercentRole), cell(row, 0, ListRowsModel::HasIssuesRole)});
  }
  int with_issues = 0;
  for (int row = 0; row < view.rowCount(); ++row) {
    const auto& object = *view.RowAt(row);
    const std::vector<QVariant>& shown = cells[static_cast<size_t>(row)];
    EXPECT_EQ(shown[0].toString(), object.DisplayName()) << "row " << row;
    EXPECT_EQ(shown[1].toString(), object.SizeFormatted()) << "row " << row;
    EXPECT_EQ(shown[2].toLongLong(), object.RowItemCount()) << "row " << row;
    EXPECT_EQ(shown[3].toString(), object.PercentFormatted()) << "row " << row;
    EXPECT_EQ(shown[4].toDouble(), object.PercentOfParent()) << "row " << row;
    EXPECT_EQ(shown[5].toBool(), object.HasIssues()) << "row " << row;
    with_issues += object.HasIssues() ? 1 : 0;
  }
  EXPECT_EQ(with_issues, 1);
}

}  // namespace
}  // namespace tamsek
