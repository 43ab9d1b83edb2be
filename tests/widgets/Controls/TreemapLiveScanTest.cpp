// The control over a tree that a scan is still writing, as the main window shows a running scan:
// every refresh lays the live tree out on a pool thread while the workers add to it. Under
// ThreadSanitizer this shows any unsynchronised read between the layout, the paint and the scan.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stop_token>
#include <string>
#include <vector>

#include "Controls/TreemapFixture.h"
#include "support/PlanScan.h"

namespace tamsek {
namespace {

using testing::PlanScan;
using testing::TreemapFixture;

std::vector<std::string> PlanLines() {
  std::vector<std::string> lines;
  for (int a = 0; a < 40; ++a) {
    for (int b = 0; b < 40; ++b) {
      for (int f = 0; f < 4; ++f) {
        lines.push_back(std::to_string((a + 1) * 1000 + b * 37 + f * 11) + "\t/plan/a" +
                        std::to_string(a) + "/b" + std::to_string(b) + "/f" + std::to_string(f));
      }
    }
  }
  return lines;
}

using TreemapLiveScanTest = TreemapFixture;

TEST_F(TreemapLiveScanTest, FollowsARunningScanAndShowsItsEnd) {
  const PlanScan scan = PlanScan::Of(PlanLines());
  const std::shared_ptr<ScanSession>& session = scan.session;
  DirectoryNode& root = *session->Root();
  ShowRoot(root, false);
  std::future<ScanResult> done = session->RunAsync(std::stop_token());

  // Refresh as the main view model does while the scan runs, painting and hovering between.
  int generation = 0;
  while (done.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    view_model_.SetScanGeneration(++generation);
    QCoreApplication::processEvents();
    Render();
    Move(QPointF(generation % 400, generation % 300));
    (void)control_->toolTip();
  }
  ASSERT_EQ(done.get().FinalState, ScanState::Complete);
  view_model_.SetScanGeneration(++generation);
  const int calls = layout_.Calls();
  WaitForCalls(calls + 1);
  WaitForLayout();
  EXPECT_EQ(root.TotalItems(), 40 * 40 * 4);
  // The last layout saw the whole tree.
  const QRectF all(0, 0, kWidth, kHeight);
  EXPECT_EQ(*control_->Tiles(), *Squarify::Layout(root, all, all, 1, 4, 0));
}

}  // namespace
}  // namespace tamsek
