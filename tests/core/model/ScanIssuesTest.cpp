/*
 * Checks how problems met during a scan are recorded and read back. A path goes in with a boolean
 * that selects the kind, true for PermissionDenied and false for IoError, either straight into
 * ScanIssues or through a DirectoryNode that owns the collection. The readers are then compared
 * with what went in: the count, the items and a flag that one permission issue is enough to raise.
 */
#include "model/ScanIssues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "model/DirectoryNode.h"

namespace tamsek {
namespace {

TEST(ScanIssuesTest, KindsAndTheirTexts) {
  EXPECT_EQ(ScanIssueKindText(ScanIssueKind::PermissionDenied), "Permission denied");
  EXPECT_EQ(ScanIssueKindText(ScanIssueKind::IoError), "I/O error");
  // The numbers are pinned along with the texts, so reordering the enumerators fails here.
  EXPECT_EQ(static_cast<int>(ScanIssueKind::PermissionDenied), 0);
  EXPECT_EQ(static_cast<int>(ScanIssueKind::IoError), 1);
}

TEST(ScanIssuesTest, TwoIssuesOnOneNodeShareOneCollection) {
  auto node = DirectoryNode::CreateRoot("r");
  node->RecordIssue("/r", true);
  const ScanIssues* first = node->Issues();
  node->RecordIssue("/r", false);
  // A pointer taken after the first issue must stay valid and see the second one too.
  ASSERT_EQ(node->Issues(), first);
  EXPECT_EQ(first->Count(), 2);
  EXPECT_TRUE(first->HasPermissionDenied());
  std::vector<ScanIssue> items = first->Items();
  ASSERT_EQ(items.size(), 2u);
  // Searched for instead of compared by position, so this test fixes no order for the items.
  EXPECT_NE(std::find(items.begin(), items.end(), ScanIssue{"/r", ScanIssueKind::IoError}),
            items.end());
  EXPECT_NE(std::find(items.begin(), items.end(), ScanIssue{"/r", ScanIssueKind::PermissionDenied}),
            items.end());
}

TEST(ScanIssuesTest, IoErrorsAloneLeaveThePermissionFlagClear) {
  ScanIssues issues;
  issues.RecordInaccessible("/a", false);
  EXPECT_FALSE(issues.HasPermissionDenied());
  EXPECT_EQ(issues.Items(), (std::vector<ScanIssue>{{"/a", ScanIssueKind::IoError}}));
}

TEST(ScanIssuesTest, ConcurrentAddsAreAllCounted) {
  ScanIssues issues;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&issues, t] {
      // Both kinds are mixed within each thread, so the flag and the list are written
      // concurrently.
      for (int i = 0; i < 500; ++i) issues.RecordInaccessible("/p", (t + i) % 3 == 0);
    });
  }
  // All writers must finish before the totals are read: 8 threads times 500 adds give 4000.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(issues.Count(), 4000);
  EXPECT_EQ(issues.Items().size(), 4000u);
  EXPECT_TRUE(issues.HasPermissionDenied());
}

}  // namespace
}  // namespace tamsek
