// The treemap control's pointer and keyboard input, hit testing and tooltips.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Controls/TreemapFixture.h"
#include "support/ui/QStringPrinter.h"

namespace tamsek {
namespace {

using testing::ScriptedFile;
using testing::TestTree;
using testing::TreemapFixture;

QString SizeText(int64_t bytes) { return QString::fromStdString(ByteFormatter::Format(bytes)); }

class TreemapInputTest : public TreemapFixture {
 protected:
  void SetUp() override {
    TreemapFixture::SetUp();
    for (int i = 0; i < 1234; ++i) tree_.Add("home/docs/f" + std::to_string(i) + "=100");
    ShowRoot(tree_.Root());
  }

  // Zooms in by whole wheel notches around the control's centre and waits for the new layout.
  void ZoomIn(int notches) {
    for (int i = 0; i < notches; ++i) ASSERT_TRUE(Wheel(QPointF(200, 150), 120));
    WaitUntilIdle();
  }

  TestTree tree_{"/scan", {"home/c.bin=300000", "big.iso=600000", "one/only.txt=50000"}};
};

TEST_F(TreemapInputTest, HoverFollowsThePointerAndTheTooltipDescribesTheTile) {
  const TreemapTile& docs = TileNamed(QStringLiteral("docs"));
  Move(Inside(docs));
  EXPECT_EQ(control_->HoverIndex(), TileIndex(QStringLiteral("docs")));
  EXPECT_EQ(control_->toolTip(), QStringLiteral("home/docs\n") + SizeText(123400) +
                                     QStringLiteral(" \u00B7 1,234 items"));

  const TreemapTile& file = TileNamed(QStringLiteral("big.iso"));
  Move(Centre(file));
  EXPECT_EQ(control_->toolTip(),
            QStringLiteral("big.iso\n") + SizeText(600000) + QStringLiteral(" \u00B7 1 item"));

  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(control_.get(), &leave);
  EXPECT_EQ(control_->HoverIndex(), -1);
  EXPECT_TRUE(control_->toolTip().isEmpty());
}

TEST_F(TreemapInputTest, ANewLayoutTakesTheHoverAndTooltipFromTheTileNowUnderThePointer) {
  DirectoryNode& root = tree_.Root();
  const QRectF left(0, 0, 200, 300);
  const QRectF right(200, 0, 200, 300);
  // A scan step lays the tree out again, into these tiles.
  auto relayout = [this](std::vector<TreemapTile> tiles) {
    const int calls = layout_.Calls();
    layout_.Script(std::move(tiles));
    view_model_.SetScanGeneration(view_model_.ScanGeneration() + 1);
    WaitForCalls(calls + 1);
    WaitUntilIdle();
  };
  relayout({ScriptedFile(root, "huge.bin", left), ScriptedFile(root, "top.iso", right)});
  Move(QPointF(300, 150));
  ASSERT_EQ(control_->HoverIndex(), 1);
  ASSERT_TRUE(control_->toolTip().startsWith(QStringLiteral("top.iso\n")));

  // The pointer holds still while the tiles move under it, then while it is over no tile.
  struct Case {
    std::vector<TreemapTile> tiles;
    int hover;
    QString name;
  };
  const std::vector<Case> cases = {
      {{ScriptedFile(root, "top.iso", left), ScriptedFile(root, "huge.bin", right)},
       1,
       QStringLiteral("huge.bin")},
      {{ScriptedFile(root, "alpha", right), ScriptedFile(root, "huge.bin", left)},
       0,
       QStringLiteral("alpha")},
      {{ScriptedFile(root, "huge.bin", left)}, -1, QString()},
  };
  for (const Case& c : cases) {
    relayout(c.tiles);
    EXPECT_EQ(control_->HoverIndex(), c.hover) << c.name.toStdString();
    // The tooltip's first line names the tile.
    EXPECT_EQ(control_->toolTip().section(u'\n', 0, 0), c.name);
  }

  // Once the pointer has left, a layout hovers nothing.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(control_.get(), &leave);
  relayout({ScriptedFile(root, "huge.bin", right)});
  EXPECT_EQ(control_->HoverIndex(), -1);
  EXPECT_TRUE(control_->toolTip().isEmpty());
}

TEST_F(TreemapInputTest, TheFreeSpaceTooltipTellsTheDriveTotalOfTheViewModel) {
  TreemapTile free;
  free.Kind = TileKind::FreeSpace;
  free.Name = QStringLiteral("Free space");
  free.SizeBytes = 5000;
  EXPECT_EQ(control_->TooltipFor(free), QStringLiteral("Free space \u2014 ") + SizeText(5000));
  view_model_.SetDriveTotalBytes(90000);
  EXPECT_EQ(control_->TooltipFor(free), QStringLiteral("Free space \u2014 ") + SizeText(5000) +
                                            QStringLiteral(" of ") + SizeText(90000));
}

TEST_F(TreemapInputTest, AClickDrillsIntoADirectoryOnlyWhenAViewModelIsThere) {
  Click(Inside(TileNamed(QStringLiteral("docs"))));
  ASSERT_EQ(drilled_.size(), 1u);
  EXPECT_EQ(drilled_[0], &tree_.At("home/docs"));
  Click(Centre(TileNamed(QStringLiteral("big.iso"))));
  EXPECT_EQ(drilled_.size(), 1u);
  // A double click on a tile is two clicks.
  DoubleClick(Inside(TileNamed(QStringLiteral("docs"))));
  EXPECT_EQ(drilled_.size(), 3u);
  const QPointF home = Inside(TileNamed(QStringLiteral("home")));
  control_->SetDataContext(nullptr);
  Click(home);
  EXPECT_EQ(drilled_.size(), 3u);
}

TEST_F(TreemapInputTest, AtZoomOneALeftDragNeverPansAndDrillsWhereReleased) {
  const QPointF from = Centre(TileNamed(QStringLiteral("big.iso")));
  const QPointF to = Inside(TileNamed(QStringLiteral("home")));
  Press(Qt::LeftButton, from);
  Move(to, Qt::LeftButton);
  EXPECT_EQ(control_->HoverIndex(), TileIndex(QStringLiteral("home")));
  Release(Qt::LeftButton, to);
  EXPECT_EQ(control_->Viewport().OffsetX(), 0);
  ASSERT_EQ(drilled_.size(), 1u);
  EXPECT_EQ(drilled_[0], &tree_.At("home"));
}

TEST_F(TreemapInputTest, ZoomedInALeftDragPansOnlyBeyondFourPixels) {
  ZoomIn(2);
  const QPointF press = Centre(control_->Tiles()->front());
  const double offset_x = control_->Viewport().OffsetX();
  // 4 pixels exactly: still a click.
  Press(Qt::LeftButton, press);
  Move(press + QPointF(4, 0), Qt::LeftButton);
  Release(Qt::LeftButton, press + QPointF(4, 0));
  EXPECT_EQ(control_->Viewport().OffsetX(), offset_x);
  const size_t clicks = drilled_.size();
  // 5 pixels: the view moves by the whole distance and the release does not drill.
  Press(Qt::LeftButton, press);
  Move(press + QPointF(-5, 0), Qt::LeftButton);
  EXPECT_EQ(control_->Viewport().OffsetX(), offset_x - 5);
  Release(Qt::LeftButton, press + QPointF(-5, 0));
  EXPECT_EQ(drilled_.size(), clicks);
}

TEST_F(TreemapInputTest, AMiddleDragPansAtAnyZoomWithinTheLimits) {
  Press(Qt::MiddleButton, QPointF(100, 100));
  Move(QPointF(150, 120), Qt::MiddleButton);
  Release(Qt::MiddleButton, QPointF(150, 120));
  EXPECT_EQ(control_->Viewport().OffsetX(), 0);
  EXPECT_EQ(control_->Viewport().OffsetY(), 0);
  ZoomIn(3);
  const double zoom = control_->Viewport().Zoom();
  const double offset_x = control_->Viewport().OffsetX();
  Press(Qt::MiddleButton, QPointF(100, 100));
  Move(QPointF(90, 100), Qt::MiddleButton);
  Move(QPointF(80, 100), Qt::MiddleButton);
  Release(Qt::MiddleButton, QPointF(80, 100));
  EXPECT_EQ(control_->Viewport().OffsetX(), offset_x - 20);
  EXPECT_EQ(control_->Viewport().Zoom(), zoom);
  EXPECT_TRUE(drilled_.empty());
  // The drag's refined layout follows for the moved view.
  WaitUntilIdle();
  EXPECT_EQ(control_->Morph().has_value(), true);
}

TEST_F(TreemapInputTest, CtrlWheelZoomsAroundThePointerUpToTheLimit) {
  EXPECT_FALSE(Wheel(QPointF(100, 50), 120, Qt::NoModifier));
  EXPECT_FALSE(Wheel(QPointF(100, 50), 0));
  EXPECT_EQ(control_->Viewport().Zoom(), 1);
  ASSERT_TRUE(Wheel(QPointF(100, 50), 120));
  EXPECT_DOUBLE_EQ(control_->Viewport().Zoom(), 1.4);
  // The world point under the pointer stays under it.
  EXPECT_NEAR(control_->Viewport().ScreenToWorld(QPointF(100, 50)).x(), 100, 1e-9);
  for (int i = 1; i < 12; ++i) Wheel(QPointF(100, 50), 120);
  EXPECT_NEAR(control_->Viewport().Zoom(), std::pow(1.4, 12), 1e-6);
  EXPECT_NEAR(control_->Viewport().Zoom(), 56.69, 0.01);
  Wheel(QPointF(100, 50), 120);
  EXPECT_EQ(control_->Viewport().Zoom(), 64);
  Wheel(QPointF(100, 50), 240);
  EXPECT_EQ(control_->Viewport().Zoom(), 64);
  // Towards the user, and by a fraction of a notch.
  Wheel(QPointF(100, 50), -120);
  EXPECT_DOUBLE_EQ(control_->Viewport().Zoom(), 64 / 1.4);
  Wheel(QPointF(100, 50), 60);
  EXPECT_DOUBLE_EQ(control_->Viewport().Zoom(), 64 / 1.4 * std::sqrt(1.4));
}

TEST_F(TreemapInputTest, EscapeAndResetZoomReturnToTheWholeTree) {
  EXPECT_FALSE(Key(Qt::Key_Escape));
  const int calls = layout_.Calls();
  control_->ResetZoom();
  QCoreApplication::processEvents();
  EXPECT_EQ(layout_.Calls(), calls);
  ZoomIn(1);
  EXPECT_TRUE(Key(Qt::Key_Escape));
  EXPECT_EQ(control_->Viewport().Zoom(), 1);
  EXPECT_EQ(control_->Viewport().OffsetX(), 0);
  EXPECT_FALSE(Key(Qt::Key_A));
  ZoomIn(1);
  control_->ResetZoom();
  EXPECT_EQ(control_->Viewport().Zoom(), 1);
  WaitUntilIdle();
  EXPECT_TRUE(control_->Morph().has_value());
}

TEST_F(TreemapInputTest, ARightPressHandsTheTileOrNoneToTheCallback) {
  Press(Qt::RightButton, QPointF(10, 10));  // without a callback nothing happens
  std::vector<std::optional<TreemapTile>> pressed;
  control_->TileRightPressed = [&](const std::optional<TreemapTile>& tile) {
    pressed.push_back(tile);
  };
  const TreemapTile file = TileNamed(QStringLiteral("big.iso"));
  Press(Qt::RightButton, Centre(file));
  Release(Qt::RightButton, Centre(file));
  ASSERT_EQ(pressed.size(), 1u);
  EXPECT_EQ(pressed[0], file);
  EXPECT_TRUE(drilled_.empty());
  Press(Qt::RightButton, QPointF(-20, -20));
  ASSERT_EQ(pressed.size(), 2u);
  EXPECT_FALSE(pressed[1].has_value());
}

// Scripted tiles with room around them: two files sharing an edge in the top-left corner.
class TreemapEmptySpaceTest : public TreemapFixture {
 protected:
  void SetUp() override {
    TreemapFixture::SetUp();
    for (int i = 0; i < 8; ++i) {
      layout_.Script({ScriptedFile(root_.Root(), "a", QRectF(0, 0, 50, 100)),
                      ScriptedFile(root_.Root(), "b", QRectF(50, 0, 50, 100))});
    }
    ShowRoot(root_.Root());
  }
  TestTree root_{"/scan", {"d/x=1"}};
};

TEST_F(TreemapEmptySpaceTest, HitTestsIncludeEdgesAndTheLaterTileWins) {
  EXPECT_EQ(control_->HitTileIndex(QPointF(0, 0)), 0);
  EXPECT_EQ(control_->HitTileIndex(QPointF(50, 10)), 1);
  EXPECT_EQ(control_->HitTileIndex(QPointF(100, 100)), 1);
  EXPECT_EQ(control_->HitTileIndex(QPointF(100.01, 100)), -1);
  EXPECT_FALSE(control_->HitTile(QPointF(300, 200)).has_value());
}

TEST_F(TreemapEmptySpaceTest, ADoubleClickOnEmptySpaceResetsTheZoomAndDoesNotDrill) {
  ASSERT_TRUE(Wheel(QPointF(300, 250), 240));
  WaitUntilIdle();
  ASSERT_GT(control_->Viewport().Zoom(), 1);
  DoubleClick(QPointF(390, 290));
  EXPECT_EQ(control_->Viewport().Zoom(), 1);
  // Even at zoom 1 it resets and lays out again.
  const int calls = layout_.Calls();
  DoubleClick(QPointF(390, 290));
  WaitForCalls(calls + 1);
  EXPECT_TRUE(drilled_.empty());
  WaitUntilIdle();
}

}  // namespace
}  // namespace tamsek
