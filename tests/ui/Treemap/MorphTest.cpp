#include "Treemap/Morph/TreemapMorph.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Treemap/Layout/Squarify.h"
#include "support/ui/TreeSpec.h"

namespace tamsek {
namespace {

TreemapTile Tile(TileKind kind, QString name, DirectoryNode* parent, QRectF bounds,
                 DirectoryNode* node = nullptr) {
  TreemapTile tile;
  tile.Kind = kind;
  tile.Name = std::move(name);
  tile.Parent = parent;
  tile.Bounds = bounds;
  tile.Node = node;
  return tile;
}

class TreemapMorphTest : public ::testing::Test {
 protected:
  std::shared_ptr<DirectoryNode> root_ = DirectoryNode::CreateRoot("/r");
  DirectoryNode* a_ = root_->CreateChild("a");
  DirectoryNode* b_ = root_->CreateChild("b");
};

TEST_F(TreemapMorphTest, IdentityIsTheNodeForDirectoriesAndParentAndNameOtherwise) {
  const auto id = [](const TreemapTile& tile) { return TreemapMorph::IdentityOf(tile); };
  // A directory is its node, whatever its name and place.
  EXPECT_EQ(id(Tile(TileKind::Directory, u"a"_qs, root_.get(), {0, 0, 1, 1}, a_)),
            id(Tile(TileKind::Directory, u"renamed"_qs, b_, {5, 5, 9, 9}, a_)));
  EXPECT_NE(id(Tile(TileKind::Directory, u"a"_qs, root_.get(), {}, a_)),
            id(Tile(TileKind::Directory, u"a"_qs, root_.get(), {}, b_)));
  // A node never equals a pair, not even the pair its own tile would make without the node.
  EXPECT_NE(id(Tile(TileKind::Directory, u"a"_qs, root_.get(), {}, a_)),
            id(Tile(TileKind::Directory, u"a"_qs, root_.get(), {})));
  EXPECT_EQ(id(Tile(TileKind::Directory, u"a"_qs, root_.get(), {})),
            id(Tile(TileKind::File, u"a"_qs, root_.get(), {})));
  // Files by parent and name, ordinally.
  EXPECT_EQ(id(Tile(TileKind::File, u"x"_qs, a_, {0, 0, 1, 1})),
            id(Tile(TileKind::File, u"x"_qs, a_, {3, 3, 4, 4})));
  EXPECT_NE(id(Tile(TileKind::File, u"x"_qs, a_, {})), id(Tile(TileKind::File, u"X"_qs, a_, {})));
  EXPECT_NE(id(Tile(TileKind::File, u"x"_qs, a_, {})), id(Tile(TileKind::File, u"x"_qs, b_, {})));
  // One aggregate per directory.
  EXPECT_EQ(id(Tile(TileKind::Aggregation, {}, a_, {})),
            id(Tile(TileKind::Aggregation, u"ignored"_qs, a_, {})));
  EXPECT_NE(id(Tile(TileKind::Aggregation, {}, a_, {})),
            id(Tile(TileKind::Aggregation, {}, b_, {})));
  EXPECT_EQ(id(Tile(TileKind::FreeSpace, u"Free space"_qs, root_.get(), {})),
            id(Tile(TileKind::File, u"Free space"_qs, root_.get(), {})));
}

TEST(TreemapMorph, EaseIsCubicEaseOutClamped) {
  EXPECT_EQ(TreemapMorph::Ease(-1), 0);
  EXPECT_EQ(TreemapMorph::Ease(0), 0);
  EXPECT_EQ(TreemapMorph::Ease(0.5), 0.875);
  EXPECT_EQ(TreemapMorph::Ease(1), 1);
  EXPECT_EQ(TreemapMorph::Ease(3), 1);
}

TEST(TreemapMorph, LerpMovesEveryEdge) {
  EXPECT_EQ(TreemapMorph::Lerp({0, 0, 10, 20}, {10, 20, 30, 40}, 0.5), QRectF(5, 10, 20, 30));
  EXPECT_EQ(TreemapMorph::Lerp({0, 0, 10, 20}, {10, 20, 30, 40}, 0), QRectF(0, 0, 10, 20));
}

TEST_F(TreemapMorphTest, LaterTileOfTheSameIdentityWins) {
  const std::vector<TreemapTile> tiles{Tile(TileKind::File, u"x"_qs, a_, {0, 0, 1, 1}),
                                       Tile(TileKind::File, u"x"_qs, a_, {2, 2, 3, 3})};
  const TileRectMap map = TreemapMorph::BuildRectMap(tiles);
  ASSERT_EQ(map.size(), 1u);
  EXPECT_EQ(map.begin()->second, QRectF(2, 2, 3, 3));
}

TEST_F(TreemapMorphTest, RetargetStartsFromWhatIsOnScreen) {
  const TreemapTile moving =
      Tile(TileKind::Directory, u"a"_qs, root_.get(), {100, 0, 100, 100}, a_);
  const TreemapTile appearing = Tile(TileKind::File, u"new"_qs, root_.get(), {0, 0, 50, 50});
  TileRectMap from;
  from[TreemapMorph::IdentityOf(moving)] = QRectF(0, 0, 50, 50);
  const TreemapMorph morph(
      from, std::make_shared<const std::vector<TreemapTile>>(std::vector{moving, appearing}));
  const auto next = std::make_shared<const std::vector<TreemapTile>>();

  const TreemapMorph halfway = morph.RetargetTo(next, 0.5);
  EXPECT_EQ(halfway.Target(), next);
  EXPECT_EQ(halfway.FromRects().at(TreemapMorph::IdentityOf(moving)), QRectF(50, 0, 75, 75));
  EXPECT_EQ(halfway.FromRects().at(TreemapMorph::IdentityOf(appearing)), QRectF(0, 0, 50, 50));

  const TreemapMorph finished = morph.RetargetTo(next, 1);
  EXPECT_EQ(finished.FromRects(), TreemapMorph::BuildRectMap(*morph.Target()));
  // The morph it was made from is unchanged.
  EXPECT_EQ(morph.FromRects(), from);
}

// A scan goes on between two layouts: every tile of the new layout but the new file finds its
// old rectangle, directories by node, files by directory and name, the aggregate by directory.
TEST(TreemapMorph, MatchesTilesAcrossLayouts) {
  std::string tree = "4000 big/x\n3000 big/y\n5000 top\n";
  for (int i = 0; i < 20; ++i) tree += "100 many/f" + std::to_string(i) + "\n";
  const auto root = testing::BuildTree(testing::ParseTree(tree));
  const QRectF bounds(0, 0, 400, 300);
  const TreemapTileList old_tiles = Squarify::Layout(*root, bounds, bounds, 1, 4, 0);
  FileBlockBuilder late;
  late.Add("late", 2500, Timestamp{}, true);
  root->AddFiles(std::move(late));
  root->Accumulate(2500, 1);
  const TreemapTileList new_tiles = Squarify::Layout(*root, bounds, bounds, 1, 4, 0);

  const TileRectMap old_rects = TreemapMorph::BuildRectMap(*old_tiles);
  std::map<TileKind, int> matched;
  std::string unmatched;
  for (const TreemapTile& tile : *new_tiles) {
    const auto found = old_rects.find(TreemapMorph::IdentityOf(tile));
    if (found == old_rects.end()) {
      unmatched += tile.Name.toStdString() + " ";
      continue;
    }
    ++matched[tile.Kind];
    // The new file pushed everything aside: a match that did not move would prove nothing.
    EXPECT_NE(found->second, tile.Bounds) << tile.Name.toStdString();
  }
  EXPECT_EQ(unmatched, "late ");
  EXPECT_EQ(matched,
            (std::map<TileKind, int>{
                {TileKind::Directory, 2}, {TileKind::File, 3}, {TileKind::Aggregation, 1}}));
}

}  // namespace
}  // namespace tamsek
