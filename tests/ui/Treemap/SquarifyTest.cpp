#include "Treemap/Layout/Squarify.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "Treemap/NaiveSquarify.h"
#include "support/ui/TreeSpec.h"

namespace tamsek {
namespace {

using testing::BuildTree;
using testing::Describe;
using testing::ParseTree;

struct LayoutCase {
  const char* label;
  const char* tree;
  QRectF bounds;
  const char* expected;
  double zoom = 1;
  int64_t free_space = 0;
  // The visible part of the world; the whole bounds when null.
  QRectF visible = {};
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.label; }

class SquarifyCases : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(SquarifyCases, LaysOutAsExpected) {
  const LayoutCase& c = GetParam();
  const auto root = BuildTree(ParseTree(c.tree));
  const QRectF visible = c.visible.isNull() ? c.bounds : c.visible;
  const TreemapTileList tiles = Squarify::Layout(*root, c.bounds, visible, c.zoom, 4, c.free_space);
  EXPECT_EQ(Describe(*tiles), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, SquarifyCases,
    ::testing::Values(
        LayoutCase{
            .label = "three_files",
            .tree = "500 a\n300 b\n200 c",
            .bounds = {0, 0, 100, 100},
            .expected = "File a 0,0,50,100 @0\nFile b 50,0,50,60 @0\nFile c 50,60,50,40 @0\n"},
        LayoutCase{.label = "too_low_tile_dropped_and_rest_laid_out_again",
                   .tree = "600 a\n300 b\n100 c",
                   .bounds = {0, 0, 100, 100},
                   .expected = "File a 0,0,66.67,100 @0\nFile b 66.67,0,33.33,100 @0\n"},
        LayoutCase{.label = "tiny_file_beside_large_gets_nothing",
                   .tree = "1000 a\n1 b",
                   .bounds = {0, 0, 100, 100},
                   .expected = "File a 0,0,100,100 @0\n"},
        LayoutCase{.label = "zero_sized_file_beside_large_gets_nothing",
                   .tree = "100 a\n0 b",
                   .bounds = {0, 0, 100, 100},
                   .expected = "File a 0,0,100,100 @0\n"},
        LayoutCase{.label = "children_and_descendants_follow_depth_first",
                   .tree = "2000 A/B/x\n1000 A/y\n1000 C/z",
                   .bounds = {0, 0, 200, 200},
                   .expected = "Dir A 0,0,150,200 @0\nDir C 150,0,50,200 @0\n"
                               "Dir B 4,36,142,106.67 @1\nFile y 4,142.67,142,53.33 @1\n"
                               "File x 8,72,134,66.67 @2\n"
                               "File z 154,36,42,160 @1\n"},
        LayoutCase{.label = "zero_side_gives_nothing",
                   .tree = "500 a\n300 b",
                   .bounds = {0, 0, 0, 100},
                   .expected = ""}));

INSTANTIATE_TEST_SUITE_P(
    Aggregation, SquarifyCases,
    ::testing::Values(
        LayoutCase{.label = "all_below_minimum_area",
                   .tree = "10 a\n10 b\n10 c",
                   .bounds = {0, 0, 28, 28},
                   .expected = "Aggregate 0,0,28,28 @0 x3\n"},
        LayoutCase{.label = "all_below_minimum_in_too_narrow_rect",
                   .tree = "10 a\n10 b\n10 c",
                   .bounds = {0, 0, 27.9, 28},
                   .expected = ""},
        LayoutCase{.label = "all_below_minimum_in_too_low_rect",
                   .tree = "10 a\n10 b\n10 c",
                   .bounds = {0, 0, 28, 27.9},
                   .expected = ""},
        LayoutCase{
            .label = "aggregate_inside_a_directory",
            .tree = "10 d/a\n10 d/b\n10 d/c\n10 d/d\n10 d/e\n10 d/f\n10 d/g\n10 d/h\n10 d/i\n"
                    "10 d/j\n90 e",
            .bounds = {0, 0, 200, 100},
            .expected = "Dir d 0,0,105.26,100 @0\nFile e 105.26,0,94.74,100 @0\n"
                        "Aggregate 4,36,97.26,60 @1 x10\n"}));

INSTANTIATE_TEST_SUITE_P(
    FreeSpace, SquarifyCases,
    ::testing::Values(
        LayoutCase{.label = "last_even_when_largest",
                   .tree = "300 a\n200 b",
                   .bounds = {0, 0, 400, 400},
                   .expected = "File a 0,0,200,240 @0\nFile b 0,240,200,160 @0\n"
                               "FreeSpace Free space 200,0,200,400 @0\n",
                   .free_space = 500},
        LayoutCase{.label = "alone_without_children",
                   .tree = "",
                   .bounds = {0, 0, 100, 100},
                   .expected = "FreeSpace Free space 0,0,100,100 @0\n",
                   .free_space = 100},
        LayoutCase{.label = "alone_in_too_small_rect",
                   .tree = "",
                   .bounds = {0, 0, 20, 100},
                   .expected = "",
                   .free_space = 100},
        LayoutCase{.label = "negative_figure_makes_none",
                   .tree = "100 a",
                   .bounds = {0, 0, 100, 100},
                   .expected = "File a 0,0,100,100 @0\n",
                   .free_space = -5},
        LayoutCase{.label = "zero_figure_makes_none",
                   .tree = "",
                   .bounds = {0, 0, 100, 100},
                   .expected = ""},
        LayoutCase{.label = "only_at_depth_zero",
                   .tree = "100 d/a",
                   .bounds = {0, 0, 200, 100},
                   .expected = "Dir d 0,0,100,100 @0\nFreeSpace Free space 100,0,100,100 @0\n"
                               "File a 4,36,92,60 @1\n",
                   .free_space = 100},
        // Equal worst ratios: the free space joins the aggregate's row.
        LayoutCase{.label = "beside_aggregate_of_tiny_items",
                   .tree = "10 a\n10 b\n10 c\n10 d\n10 e\n10 f\n10 g\n10 h\n10 i\n10 j",
                   .bounds = {0, 0, 100, 100},
                   .expected = "Aggregate 0,0,100,50 @0 x10\nFreeSpace Free space 0,50,100,50 @0\n",
                   .free_space = 100}));

INSTANTIATE_TEST_SUITE_P(
    ZeroSizes, SquarifyCases,
    ::testing::Values(
        LayoutCase{.label = "equal_columns_in_wide_rect",
                   .tree = "0 a\n0 b\n0 c",
                   .bounds = {0, 0, 300, 100},
                   .expected =
                       "File a 0,0,100,100 @0\nFile b 100,0,100,100 @0\nFile c 200,0,100,100 @0\n"},
        LayoutCase{.label = "equal_strips_in_tall_rect",
                   .tree = "0 a\n0 b\n0 c",
                   .bounds = {0, 0, 100, 300},
                   .expected =
                       "File a 0,0,100,100 @0\nFile b 0,100,100,100 @0\nFile c 0,200,100,100 @0\n"},
        LayoutCase{.label = "equal_columns_too_narrow",
                   .tree = "0 a\n0 b\n0 c",
                   .bounds = {0, 0, 80, 30},
                   .expected = ""},
        LayoutCase{.label = "empty_directories_as_slivers",
                   .tree = "0 d/\n0 e/",
                   .bounds = {0, 0, 100, 100},
                   .expected = "Dir d 0,0,50,100 @0\nDir e 50,0,50,100 @0\n"}));

// A directory tile needs 2 x padding + minimum in width and header + padding + minimum in height
// to get children; the sizes are divided by the zoom.
INSTANTIATE_TEST_SUITE_P(
    ChildRoom, SquarifyCases,
    ::testing::Values(LayoutCase{.label = "exactly_36_by_68",
                                 .tree = "100 d/x",
                                 .bounds = {0, 0, 36, 68},
                                 .expected = "Dir d 0,0,36,68 @0\nFile x 4,36,28,28 @1\n"},
                      LayoutCase{.label = "one_too_narrow",
                                 .tree = "100 d/x",
                                 .bounds = {0, 0, 35, 68},
                                 .expected = "Dir d 0,0,35,68 @0\n"},
                      LayoutCase{.label = "one_too_low",
                                 .tree = "100 d/x",
                                 .bounds = {0, 0, 36, 67},
                                 .expected = "Dir d 0,0,36,67 @0\n"},
                      LayoutCase{.label = "zoom_two_halves_the_sizes",
                                 .tree = "100 d/x",
                                 .bounds = {0, 0, 18, 34},
                                 .expected = "Dir d 0,0,18,34 @0\nFile x 2,18,14,14 @1\n",
                                 .zoom = 2},
                      LayoutCase{.label = "zoom_two_still_needs_the_room",
                                 .tree = "100 d/x",
                                 .bounds = {0, 0, 17.9, 34},
                                 .expected = "Dir d 0,0,17.9,34 @0\n",
                                 .zoom = 2}));

INSTANTIATE_TEST_SUITE_P(
    Visibility, SquarifyCases,
    ::testing::Values(
        LayoutCase{
            .label = "directory_outside_gets_no_children",
            .tree = "120 l/x\n80 r/y",
            .bounds = {0, 0, 200, 100},
            .expected = "Dir l 0,0,120,100 @0\nDir r 120,0,80,100 @0\nFile x 4,36,112,60 @1\n",
            .visible = {0, 0, 100, 100}},
        LayoutCase{
            .label = "touching_edge_is_outside",
            .tree = "120 l/x\n80 r/y",
            .bounds = {0, 0, 200, 100},
            .expected = "Dir l 0,0,120,100 @0\nDir r 120,0,80,100 @0\nFile x 4,36,112,60 @1\n",
            .visible = {0, 0, 124, 100}},
        LayoutCase{
            .label = "overlap_enters",
            .tree = "120 l/x\n80 r/y",
            .bounds = {0, 0, 200, 100},
            .expected = "Dir l 0,0,120,100 @0\nDir r 120,0,80,100 @0\nFile x 4,36,112,60 @1\n"
                        "File y 124,36,72,60 @1\n",
            .visible = {0, 0, 124.5, 100}}));

// Two pairs of equal sizes, whose order within each pair is open: only the rectangles count.
TEST(Squarify, ClassicExampleGivesTheSquarifiedRows) {
  const auto root = BuildTree(ParseTree("6 a\n6 b\n4 c\n3 d\n2 e\n2 f\n1 g"));
  const QRectF bounds(0, 0, 600, 400);
  std::vector<TreemapTile> tiles = *Squarify::Layout(*root, bounds, bounds, 1, 4, 0);
  for (TreemapTile& tile : tiles) tile.Name.clear();
  EXPECT_EQ(Describe(tiles),
            "File 0,0,300,200 @0\nFile 0,200,300,200 @0\nFile 300,0,171.43,233.33 @0\n"
            "File 471.43,0,128.57,233.33 @0\nFile 300,233.33,120,166.67 @0\n"
            "File 420,233.33,120,166.67 @0\nFile 540,233.33,60,166.67 @0\n");
}

TEST(Squarify, EqualWorstRatioJoinsTheRow) {
  // Alone, a 2-byte item in a 200 x 200 square is a 100 x 200 column (ratio 2); with the second
  // one the column is 200 x 100 per item (ratio 2 again), so both share one row.
  const auto root = BuildTree(ParseTree("2 a\n2 b"));
  const QRectF bounds(0, 0, 200, 200);
  std::vector<TreemapTile> tiles = *Squarify::Layout(*root, bounds, bounds, 1, 4, 0);
  ASSERT_EQ(tiles.size(), 2u);
  EXPECT_EQ(tiles[0].Bounds.size(), QSizeF(200, 100));
  EXPECT_EQ(tiles[1].Bounds.size(), QSizeF(200, 100));
}

TEST(Squarify, TilesCarryTheirItems) {
  const auto root = BuildTree(ParseTree("3000 d/big\n1 d/tiny\n1 d/tinier\n2000 e\n1 f"));
  DirectoryNode* d = root->FindSubdirectory("d");
  const QRectF bounds(0, 0, 400, 300);
  const TreemapTileList tiles = Squarify::Layout(*root, bounds, bounds, 1, 4, 0);
  ASSERT_EQ(
      Describe(*tiles),
      "Dir d 0,0,240.06,300 @0\nFile e 240.06,0,159.94,300 @0\nFile big 4,36,232.06,260 @1\n");

  const TreemapTile& directory = (*tiles)[0];
  EXPECT_EQ(directory.Node, d);
  EXPECT_EQ(directory.Parent, root.get());
  EXPECT_EQ(directory.SizeBytes, 3002);
  EXPECT_EQ(directory.AggregatedItemCount, 0);
  EXPECT_EQ(directory.LastModified, Timestamp{});

  const TreemapTile& file = (*tiles)[2];
  EXPECT_EQ(file.Node, nullptr);
  EXPECT_EQ(file.Parent, d);
  EXPECT_EQ(file.SizeBytes, 3000);
  EXPECT_EQ(file.LastModified, d->FindFile("big")->LastModified);
}

TEST(Squarify, AggregateTileStandsForTheSmallItems) {
  // In 40 x 40 every item's share of the area is below 28 x 28, the empty file's too.
  const auto root = BuildTree(ParseTree("5 a\n6 b\n7 c\n0 z"));
  const QRectF bounds(0, 0, 40, 40);
  const TreemapTileList tiles = Squarify::Layout(*root, bounds, bounds, 1, 4, 0);
  ASSERT_EQ(tiles->size(), 1u);
  const TreemapTile& aggregate = tiles->front();
  EXPECT_EQ(aggregate.Kind, TileKind::Aggregation);
  EXPECT_EQ(aggregate.Bounds, bounds);
  EXPECT_TRUE(aggregate.Name.isEmpty());
  EXPECT_EQ(aggregate.SizeBytes, 18);
  EXPECT_EQ(aggregate.AggregatedItemCount, 4);
  EXPECT_EQ(aggregate.Node, nullptr);
  EXPECT_EQ(aggregate.Parent, root.get());
  EXPECT_EQ(aggregate.LastModified, Timestamp{});
}

// Random trees: the structural promises of the layout, and exact agreement with the obvious
// implementation.
class SquarifyProperties : public ::testing::TestWithParam<int> {};

void ExpectWithin(const QRectF& inner, const QRectF& outer, const std::string& what) {
  constexpr double kSlack = 1e-6;
  EXPECT_TRUE(inner.left() >= outer.left() - kSlack && inner.top() >= outer.top() - kSlack &&
              inner.right() <= outer.right() + kSlack && inner.bottom() <= outer.bottom() + kSlack)
      << what;
}

TEST_P(SquarifyProperties, HoldOnRandomTrees) {
  std::mt19937 random(static_cast<unsigned>(GetParam()));
  const auto root = BuildTree(testing::RandomTree(random, 4));
  std::uniform_real_distribution<double> side(50, 1500);
  const QRectF bounds(0, 0, side(random), side(random));
  const double zoom = std::vector<double>{1, 1.5, 4, 16}[static_cast<size_t>(GetParam()) % 4];
  const double padding = 4;
  const int64_t free_space = GetParam() % 3 == 0 ? root->TotalBytes() / 3 + 1 : 0;
  const QRectF visible(bounds.width() / 4, 0, bounds.width() / 2, bounds.height());
  const TreemapTileList tiles = Squarify::Layout(*root, bounds, visible, zoom, padding, free_space);

  EXPECT_EQ(*tiles, testing::NaiveSquarify(*root, bounds, visible, zoom, padding, free_space));

  const double min_size = 28 / zoom;
  std::map<const DirectoryNode*, QRectF> inner_of{{root.get(), bounds}};
  std::map<const DirectoryNode*, int32_t> depth_inside{{root.get(), 0}};
  // Contiguous blocks of siblings, keyed by their parent.
  std::map<const DirectoryNode*, std::pair<size_t, size_t>> blocks;
  for (size_t i = 0; i < tiles->size(); ++i) {
    const TreemapTile& tile = (*tiles)[i];
    const std::string where =
        "tile " + std::to_string(i) + " of seed " + std::to_string(GetParam());
    EXPECT_GE(tile.Bounds.width(), min_size) << where;
    EXPECT_GE(tile.Bounds.height(), min_size) << where;
    ASSERT_TRUE(inner_of.contains(tile.Parent)) << where << ": a child before its parent's tile";
    ExpectWithin(tile.Bounds, inner_of[tile.Parent], where);
    EXPECT_EQ(tile.Depth, depth_inside[tile.Parent]) << where;
    auto [block, added] = blocks.try_emplace(tile.Parent, i, i + 1);
    if (!added) {
      EXPECT_EQ(block->second.second, i) << where << ": siblings not contiguous";
      block->second.second = i + 1;
    }
    if (tile.Node != nullptr) {
      const QRectF& b = tile.Bounds;
      const double pad = padding / zoom;
      inner_of[tile.Node] = {b.x() + pad, b.y() + 36 / zoom, b.width() - 2 * pad,
                             b.height() - 36 / zoom - pad};
      depth_inside[tile.Node] = tile.Depth + 1;
    }
  }

  for (const auto& [parent, range] : blocks) {
    double area = 0;
    int64_t bytes = 0;
    for (size_t i = range.first; i < range.second; ++i) {
      const QRectF& a = (*tiles)[i].Bounds;
      area += a.width() * a.height();
      bytes += (*tiles)[i].SizeBytes;
      for (size_t j = i + 1; j < range.second; ++j) {
        const QRectF overlap = a.intersected((*tiles)[j].Bounds);
        EXPECT_LT(overlap.width() * overlap.height(), 1e-6) << "tiles " << i << " and " << j;
      }
    }
    const QRectF& room = inner_of[parent];
    EXPECT_NEAR(area, room.width() * room.height(), 1e-6 * area) << "block at " << range.first;
    if (bytes == 0) continue;
    for (size_t i = range.first; i < range.second; ++i) {
      const QRectF& a = (*tiles)[i].Bounds;
      const double share = static_cast<double>((*tiles)[i].SizeBytes) / static_cast<double>(bytes);
      EXPECT_NEAR(a.width() * a.height(), share * area, 1e-6 * area) << "tile " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, SquarifyProperties, ::testing::Range(1, 121));

}  // namespace
}  // namespace tamsek

namespace tamsek {
namespace {

TEST(SquarifyRemovalTest, ALayoutAfterRemovedFilesLeavesThemOutAndMatchesTheReference) {
  testing::DirectorySpec spec;
  spec.Name = "root";
  for (int i = 0; i < 20000; ++i) spec.Files.push_back({"f" + std::to_string(i), 1000 + i});
  const auto root = testing::BuildTree(spec);
  for (int i = 0; i < 20000; i += 7) ASSERT_TRUE(root->RemoveFile("f" + std::to_string(i)));
  ASSERT_TRUE(root->RemoveFile("f19998"));  // the largest
  const QRectF bounds(0, 0, 1920, 1080);
  const TreemapTileList tiles = Squarify::Layout(*root, bounds, bounds, 1, 4, 0);
  EXPECT_EQ(*tiles, testing::NaiveSquarify(*root, bounds, bounds, 1, 4, 0));
  for (const TreemapTile& tile : *tiles) {
    EXPECT_NE(tile.ItemName, "f19998");
    EXPECT_NE(tile.ItemName, "f0");
  }
}

TEST(SquarifyNameTest, TilesKeepTheTrueBytesOfNamesThatAreNotUtf8) {
  const auto root = testing::BuildTree(testing::ParseTree("100 a\xff\n100 a\xfe"));
  const QRectF bounds(0, 0, 200, 100);
  const TreemapTileList tiles = Squarify::Layout(*root, bounds, bounds, 1, 4, 0);
  ASSERT_EQ(tiles->size(), 2u);
  EXPECT_EQ((*tiles)[0].Name, (*tiles)[1].Name);  // both show as "a\uFFFD"
  EXPECT_NE((*tiles)[0].ItemName, (*tiles)[1].ItemName);
  for (const TreemapTile& tile : *tiles) EXPECT_TRUE(root->FindFile(tile.ItemName));
}

}  // namespace
}  // namespace tamsek
