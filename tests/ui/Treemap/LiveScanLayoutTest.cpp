#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "Treemap/Layout/Squarify.h"
#include "Treemap/NaiveSquarify.h"
#include "scanning/PlanFileSystem.h"
#include "scanning/ScanSession.h"
#include "support/PlanScan.h"

namespace tamsek {
namespace {

// A plan of nested directories with files of many sizes: enough directories that the workers
// are still adding to the tree while the layout reads it.
std::vector<std::string> PlanLines() {
  std::vector<std::string> lines;
  for (int a = 0; a < 60; ++a) {
    for (int b = 0; b < 50; ++b) {
      const std::string directory = "/plan/a" + std::to_string(a) + "/b" + std::to_string(b);
      for (int f = 0; f < 4; ++f) {
        const int64_t size = (a + 1) * 1000 + b * 37 + f * f * 11;
        lines.push_back(std::to_string(size) + "\t" + directory + "/f" + std::to_string(f));
      }
    }
  }
  return lines;
}

// The layout runs over the live tree while the scan workers write it, as the treemap does on
// every refresh; under ThreadSanitizer this shows any unsynchronised read of the tree.
TEST(LiveScanLayout, LaysOutTheTreeWhileTheScanRuns) {
  const testing::PlanScan scan = testing::PlanScan::Of(PlanLines());
  const std::shared_ptr<ScanSession>& session = scan.session;
  // The tiles point into the tree: keep it alive for as long as they are looked at.
  const std::shared_ptr<DirectoryNode> tree = session->Root()->Handle();
  std::future<ScanResult> done = session->RunAsync(std::stop_token());

  const QRectF bounds(0, 0, 640, 400);
  const QRectF room = bounds.adjusted(-1e-6, -1e-6, 1e-6, 1e-6);
  auto check = [&](const TreemapTileList& tiles) {
    for (const TreemapTile& tile : *tiles) {
      ASSERT_TRUE(room.contains(tile.Bounds));
      ASSERT_GE(tile.SizeBytes, 0);
      // Reading what a tile points at, as painting and hit testing do.
      if (tile.Node != nullptr) {
        ASSERT_EQ(tile.Node->Parent(), tile.Parent);
      }
    }
  };
  int layouts = 0;
  while (done.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    // The whole world, and a quarter of it zoomed in around the centre.
    check(Squarify::Layout(*tree, bounds, bounds, 1, 4, 1'000'000));
    check(Squarify::Layout(*tree, bounds, {240, 150, 160, 100}, 4, 4, 1'000'000));
    layouts += 2;
  }
  const ScanResult result = done.get();
  EXPECT_EQ(result.FinalState, ScanState::Complete);
  EXPECT_EQ(tree->TotalBytes(), scan.plan->TotalBytes());

  // Once the tree is still, the layout is the plain one (no two sizes of a directory are equal,
  // so the order in which the workers added the children does not matter).
  const TreemapTileList final_tiles = Squarify::Layout(*tree, bounds, bounds, 1, 4, 0);
  check(final_tiles);
  ASSERT_FALSE(final_tiles->empty());
  EXPECT_EQ(*final_tiles, testing::NaiveSquarify(*tree, bounds, bounds, 1, 4, 0));
  RecordProperty("layouts_during_scan", layouts);
}

}  // namespace
}  // namespace tamsek
