#include "Treemap/Viewport/TreemapViewport.h"

#include <gtest/gtest.h>

namespace tamsek {
namespace {

TreemapViewport ViewOf(double width, double height) {
  TreemapViewport viewport;
  viewport.SetViewSize(width, height);
  return viewport;
}

TEST(TreemapViewport, ZoomAtKeepsTheWorldPointUnderThePointer) {
  TreemapViewport viewport = ViewOf(400, 300);
  viewport.ZoomAt({100, 50}, 2);
  EXPECT_EQ(viewport.Zoom(), 2);
  EXPECT_EQ(viewport.OffsetX(), -100);
  EXPECT_EQ(viewport.OffsetY(), -50);
  EXPECT_EQ(viewport.ScreenToWorld({100, 50}), QPointF(100, 50));
  EXPECT_EQ(viewport.WorldToScreen({100, 50, 10, 20}), QRectF(100, 50, 20, 40));
}

TEST(TreemapViewport, ZoomStaysWithinItsLimitsWithoutTouchingOffsets) {
  TreemapViewport viewport = ViewOf(400, 300);
  viewport.ZoomAt({0, 0}, 0.5);
  EXPECT_EQ(viewport.Zoom(), 1);

  viewport.ZoomAt({400, 300}, 1000);
  EXPECT_EQ(viewport.Zoom(), 64);
  const double offset_x = viewport.OffsetX();
  const double offset_y = viewport.OffsetY();
  EXPECT_EQ(offset_x, 400 * (1 - 64));
  viewport.ZoomAt({10, 10}, 2);
  EXPECT_EQ(viewport.Zoom(), 64);
  EXPECT_EQ(viewport.OffsetX(), offset_x);
  EXPECT_EQ(viewport.OffsetY(), offset_y);
}

TEST(TreemapViewport, ZoomingOutToOneRecentres) {
  TreemapViewport viewport = ViewOf(400, 300);
  viewport.ZoomAt({300, 200}, 4);
  viewport.ZoomAt({10, 10}, 0.1);
  EXPECT_EQ(viewport.Zoom(), 1);
  EXPECT_EQ(viewport.OffsetX(), 0);
  EXPECT_EQ(viewport.OffsetY(), 0);
}

TEST(TreemapViewport, PanKeepsTheWorldCoveringTheView) {
  TreemapViewport viewport = ViewOf(400, 300);
  viewport.Pan(50, 0);
  EXPECT_EQ(viewport.OffsetX(), 0);
  EXPECT_EQ(viewport.OffsetY(), 0);

  viewport.ZoomAt({0, 0}, 2);
  viewport.Pan(-1000, -10);
  EXPECT_EQ(viewport.OffsetX(), -400);
  EXPECT_EQ(viewport.OffsetY(), -10);
  viewport.Pan(1000, 0);
  EXPECT_EQ(viewport.OffsetX(), 0);
}

TEST(TreemapViewport, VisibleWorldRectFollowsZoomAndOffsets) {
  TreemapViewport viewport = ViewOf(400, 300);
  viewport.ZoomAt({100, 50}, 2);
  EXPECT_EQ(viewport.VisibleWorldRect({400, 300}), QRectF(50, 25, 200, 150));
}

TEST(TreemapViewport, ResetKeepsTheViewSize) {
  TreemapViewport viewport = ViewOf(400, 300);
  viewport.ZoomAt({100, 50}, 8);
  viewport.Reset();
  EXPECT_EQ(viewport.Zoom(), 1);
  EXPECT_EQ(viewport.OffsetX(), 0);
  EXPECT_EQ(viewport.OffsetY(), 0);
  EXPECT_EQ(viewport.ViewWidth(), 400);
  EXPECT_EQ(viewport.ViewHeight(), 300);
}

}  // namespace
}  // namespace tamsek
