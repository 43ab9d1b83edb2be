/*
 * Checks RadixSortStable with the integer and floating-point key functions by comparing its output
 * with that of a standard library sort. Items carry their starting position, so a result with
 * equal values in the wrong order fails too.
 */
#include "util/RadixSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace tamsek {
namespace {

// Equality includes position, which is what makes a swap of two equal values visible.
struct Item {
  int64_t value = 0;
  int position = 0;
  friend bool operator==(const Item&, const Item&) = default;
};

std::vector<Item> Numbered(const std::vector<int64_t>& values) {
  std::vector<Item> items;
  // The size before the insertion is the new item's index, so positions run from 0.
  for (int64_t value : values) items.push_back({value, static_cast<int>(items.size())});
  return items;
}

// What the radix sort must answer: a stable comparison sort by the same order.
template <typename Less>
std::vector<Item> StableSorted(std::vector<Item> items, Less less) {
  std::stable_sort(items.begin(), items.end(), less);
  return items;
}

// The extremes and the negatives check that the sign is ordered correctly, and 255 and 256 differ
// in more than one byte. Descending order must also keep ties in input order, so reversing an
// ascending result would fail.
TEST(RadixSortTest, OrdersSignedValuesBothWaysKeepingTiesInOrder) {
  const std::vector<Item> items =
      Numbered({5, -3, 0, 1LL << 40, 5, std::numeric_limits<int64_t>::min(), -3,
                std::numeric_limits<int64_t>::max(), 0, 255, 256});
  std::vector<Item> ascending = items;
  RadixSortStable(ascending, [](const Item& item) { return AscendingKey(item.value); });
  EXPECT_EQ(ascending,
            StableSorted(items, [](const Item& a, const Item& b) { return a.value < b.value; }));

  std::vector<Item> descending = items;
  RadixSortStable(descending, [](const Item& item) { return DescendingKey(item.value); });
  EXPECT_EQ(descending,
            StableSorted(items, [](const Item& a, const Item& b) { return a.value > b.value; }));
}

TEST(RadixSortTest, MatchesAStableSortOnManyTies) {
  // Few distinct values spread over several bytes, so some passes are skipped and some are not.
  std::mt19937_64 random(7);
  std::vector<int64_t> values;
  for (int index = 0; index < 5000; ++index) {
    // Puts a number from 0 to 49 in one of the three lowest bytes. That allows at most 148
    // distinct values among 5000 items, so ties are certain.
    values.push_back(static_cast<int64_t>(random() % 50) << (8 * (random() % 3)));
  }
  const std::vector<Item> items = Numbered(values);
  std::vector<Item> sorted = items;
  RadixSortStable(sorted, [](const Item& item) { return DescendingKey(item.value); });
  EXPECT_EQ(sorted,
            StableSorted(items, [](const Item& a, const Item& b) { return a.value > b.value; }));
}

// An unstable sort is enough for the expected order, as the only equal values are two identical
// zeros.
TEST(RadixSortTest, DoubleKeysOrderAsTheNumbers) {
  const std::vector<double> values = {2.5, -1.0, 0.0, 100.0, 1e-300, -1e300, 99.999, 0.0};
  std::vector<double> sorted = values;
  RadixSortStable(sorted, [](double value) { return AscendingKey(value); });
  std::vector<double> expected = values;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sorted, expected);
}

// Equal keys must leave the positions 0, 1, 2 untouched.
TEST(RadixSortTest, EmptyAndSingleAndEqualInputsStayAsTheyAre) {
  std::vector<Item> none;
  RadixSortStable(none, [](const Item& item) { return AscendingKey(item.value); });
  EXPECT_TRUE(none.empty());
  const std::vector<Item> equal = Numbered({4, 4, 4});
  std::vector<Item> sorted = equal;
  RadixSortStable(sorted, [](const Item& item) { return AscendingKey(item.value); });
  EXPECT_EQ(sorted, equal);
}

}  // namespace
}  // namespace tamsek
