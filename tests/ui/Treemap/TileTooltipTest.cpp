#include "Treemap/Labels/TileTooltip.h"

#include <gtest/gtest.h>

#include <string>

#include "support/TestTree.h"
#include "support/ui/EnglishLocale.h"
#include "support/ui/QStringPrinter.h"
#include "util/ByteFormatter.h"

namespace tamsek {
namespace {

using testing::EnglishLocaleTest;
using testing::TestTree;

QString SizeText(int64_t bytes) { return QString::fromStdString(ByteFormatter::Format(bytes)); }

class TileTooltipTest : public EnglishLocaleTest {
 protected:
  TileTooltipTest() {
    for (int i = 0; i < 1234; ++i) tree_.Add("home/docs/f" + std::to_string(i) + "=100");
  }

  TreemapTile Tile(TileKind kind, QString name, int64_t size_bytes,
                   DirectoryNode* node = nullptr) const {
    TreemapTile tile;
    tile.Kind = kind;
    tile.Name = std::move(name);
    tile.SizeBytes = size_bytes;
    tile.Node = node;
    return tile;
  }

  TreemapTile DirectoryTile(std::string_view path) const {
    DirectoryNode* node = tree_.Find(path);
    EXPECT_NE(node, nullptr) << path;
    if (node == nullptr) return {};
    return Tile(TileKind::Directory, QString::fromStdString(std::string(node->Name())),
                node->TotalBytes(), node);
  }

  TestTree tree_{"/scan", {"home/c.bin=300000", "big.iso=600000", "one/only.txt=50000"}};
};

TEST_F(TileTooltipTest, DirectoriesAndFilesShowPathSizeAndItems) {
  EXPECT_EQ(
      TooltipFor(DirectoryTile("home/docs"), std::nullopt),
      QStringLiteral("home/docs\n") + SizeText(123400) + QStringLiteral(" \u00B7 1,234 items"));
  EXPECT_EQ(TooltipFor(Tile(TileKind::File, QStringLiteral("big.iso"), 600000), std::nullopt),
            QStringLiteral("big.iso\n") + SizeText(600000) + QStringLiteral(" \u00B7 1 item"));
}

TEST_F(TileTooltipTest, TooltipsOfAggregatesFreeSpaceAndSingleItemDirectories) {
  TreemapTile aggregate = Tile(TileKind::Aggregation, QString(), 2048);
  aggregate.AggregatedItemCount = 12345;
  EXPECT_EQ(TooltipFor(aggregate, std::nullopt),
            QStringLiteral("12,345 smaller items \u00B7 ") + SizeText(2048));

  const TreemapTile free = Tile(TileKind::FreeSpace, QStringLiteral("Free space"), 5000);
  EXPECT_EQ(TooltipFor(free, std::nullopt), QStringLiteral("Free space \u2014 ") + SizeText(5000));
  EXPECT_EQ(TooltipFor(free, 90000), QStringLiteral("Free space \u2014 ") + SizeText(5000) +
                                         QStringLiteral(" of ") + SizeText(90000));

  // A directory of one item still says "items".
  EXPECT_EQ(ItemCountSuffix(DirectoryTile("one")), QStringLiteral("1 items"));
}

TEST_F(TileTooltipTest, PathsStartBelowTheScanRoot) {
  EXPECT_EQ(BuildPathFromRoot(DirectoryTile("home/docs")), QStringLiteral("home/docs"));
  EXPECT_EQ(BuildPathFromRoot(Tile(TileKind::File, QStringLiteral("c.bin"), 300000)),
            QStringLiteral("c.bin"));
}

}  // namespace
}  // namespace tamsek
