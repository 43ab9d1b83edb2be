// The treemap control's layout scheduling and painting.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <memory>

#include "Controls/TreemapFixture.h"
#include "Theming/ApplicationResources.h"
#include "Theming/ThemeKeys.h"
#include "Treemap/Palette/TreemapPalette.h"

namespace tamsek {
namespace {

using testing::ScriptedFile;
using testing::TestTree;
using testing::TreemapFixture;

constexpr QRgb kBackground = 0xFF1A1A1A;  // BrushBackgroundPrimary of the Dark theme
constexpr QRgb kAccent = 0xFF63106F;
constexpr QRgb kHoverBorder = 0xFF3A3540;
constexpr QRgb kFreeSpace = 0xFF242428;

QColor PaletteColour(const TreemapTile& tile) {
  std::array<QColor, 8> bands;
  for (size_t i = 0; i < bands.size(); ++i) {
    bands[i] = *ApplicationResources().Get<QColor>(TreemapControl::PaletteKeys()[i]);
  }
  return TreemapPalette::Resolve(tile.Depth, tile.Name, bands);
}

QRgb At(const QImage& image, QPointF point) { return image.pixel(point.toPoint()); }

class TreemapControlTest : public TreemapFixture {
 protected:
  TestTree tree_{"/scan",
                 {"home/docs/a.txt=40000", "home/docs/b.txt=20000", "home/c.bin=30000",
                  "big.iso=60000", "tiny.txt=5"}};
};

TEST_F(TreemapControlTest, WithoutARootPaintsOnlyTheBackgroundAndLaysNothingOut) {
  QCoreApplication::processEvents();
  const QImage image = Render();
  for (int y = 0; y < image.height(); y += 7) {
    for (int x = 0; x < image.width(); x += 7) ASSERT_EQ(image.pixel(x, y), kBackground);
  }
  control_->resize(300, 200);
  QCoreApplication::processEvents();
  Render();
  QCoreApplication::processEvents();
  EXPECT_EQ(layout_.Calls(), 0);
  EXPECT_EQ(control_->Tiles(), nullptr);
}

TEST_F(TreemapControlTest, LaysTheRootOutOnAPoolThreadAndPaintsItsTiles) {
  ShowRoot(tree_.Root());
  ASSERT_EQ(layout_.Calls(), 1);
  EXPECT_FALSE(layout_.LastCall().OnUiThread);
  EXPECT_EQ(layout_.LastCall().Bounds, QRectF(0, 0, kWidth, kHeight));
  const TreemapTileList expected = Squarify::Layout(tree_.Root(), QRectF(0, 0, kWidth, kHeight),
                                                    QRectF(0, 0, kWidth, kHeight), 1, 4, 0);
  EXPECT_EQ(*control_->Tiles(), *expected);
  EXPECT_EQ(control_->Viewport().ViewWidth(), kWidth);

  const QImage image = Render();
  for (const char* name : {"big.iso", "c.bin", "a.txt", "home"}) {
    const TreemapTile& tile = TileNamed(QString::fromLatin1(name));
    EXPECT_EQ(At(image, Inside(tile)), PaletteColour(tile).rgba()) << name;
  }
  // Painting again asks for no layout.
  QCoreApplication::processEvents();
  EXPECT_EQ(layout_.Calls(), 1);
}

TEST_F(TreemapControlTest, RequestsDuringALayoutCollapseIntoOneFollowUp) {
  layout_.Hold();
  ShowRoot(tree_.Root(), false);
  WaitForCalls(1);
  view_model_.SetScanGeneration(1);
  view_model_.SetScanGeneration(2);
  view_model_.SetFreeSpaceBytes(100000);
  view_model_.SetScanGeneration(3);
  EXPECT_TRUE(control_->LayoutInFlight());
  layout_.Release();
  WaitForCalls(2);
  WaitForLayout();
  QCoreApplication::processEvents();
  EXPECT_EQ(layout_.Calls(), 2);
  // The follow-up saw the latest free-space figure; the scan root shows it.
  EXPECT_EQ(layout_.LastCall().FreeSpaceBytes, 100000);
  EXPECT_GE(TileIndex(QStringLiteral("Free space")), 0);
}

TEST_F(TreemapControlTest, AResultForAnOldSizeIsDroppedAndRedoneWhileTheOldTilesStay) {
  ShowRoot(tree_.Root());
  const TreemapTileList first = control_->Tiles();
  layout_.Hold();
  view_model_.SetScanGeneration(1);
  WaitForCalls(2);
  control_->resize(500, 300);
  layout_.Allow();
  WaitForCalls(3);
  // The 400-wide result was dropped: the first tiles are still painted.
  EXPECT_EQ(control_->Tiles(), first);
  EXPECT_TRUE(control_->LayoutInFlight());
  layout_.Release();
  WaitUntilIdle();
  EXPECT_NE(control_->Tiles(), first);
  EXPECT_EQ(layout_.LastCall().Bounds, QRectF(0, 0, 500, 300));
  EXPECT_EQ(control_->Viewport().ViewWidth(), 500);
}

TEST_F(TreemapControlTest, ZoomingDuringALayoutShowsItThenAnimatesTheFollowUp) {
  ShowRoot(tree_.Root());
  layout_.Hold();
  view_model_.SetScanGeneration(1);
  WaitForCalls(2);
  ASSERT_TRUE(Wheel(QPointF(100, 100), 120));
  layout_.Allow();
  WaitForCalls(3);
  EXPECT_FALSE(control_->Morph().has_value());
  layout_.Allow();
  WaitUntilIdle();
  EXPECT_DOUBLE_EQ(layout_.LastCall().Zoom, 1.4);
  ASSERT_TRUE(control_->Morph().has_value());
  EXPECT_EQ(control_->Morph()->Target(), control_->Tiles());
}

TEST_F(TreemapControlTest, AFailedLayoutIsLoggedAndTheOldTilesStay) {
  ShowRoot(tree_.Root());
  const TreemapTileList first = control_->Tiles();
  layout_.FailNext("the disk went away");
  view_model_.SetScanGeneration(1);
  WaitForCalls(2);
  WaitUntilIdle();
  EXPECT_EQ(control_->Tiles(), first);
  const QString log = LogText();
  EXPECT_TRUE(log.contains(QStringLiteral("TreemapControl.KickOffLayout"))) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("the disk went away")));
  // The next request lays out again.
  view_model_.SetScanGeneration(2);
  WaitForCalls(3);
  WaitUntilIdle();
  EXPECT_NE(control_->Tiles(), first);
}

TEST_F(TreemapControlTest, AControlDestroyedDuringItsLayoutIsNeverTouched) {
  layout_.Hold();
  ShowRoot(tree_.Root(), false);
  WaitForCalls(1);
  control_.reset();
  layout_.Release();
  WaitForThreadPoolWork();
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(layout_.Calls(), 1);
}

TEST_F(TreemapControlTest, AReplacedScanOrDeletedSubtreeDuringALayoutIsSafe) {
  auto replaced = std::make_unique<TestTree>(
      "/old", std::initializer_list<std::string_view>{"x/y/z.bin=500", "x/w.bin=300"});
  layout_.Hold();
  ShowRoot(replaced->Root(), false);
  WaitForCalls(1);
  // The subtree goes and then the whole scan is replaced while the layout reads it.
  replaced->Root().RemoveSubdirectory(&replaced->At("x"));
  ShowRoot(tree_.Root(), false);
  replaced.reset();
  layout_.Release();
  WaitForCalls(2);
  WaitUntilIdle();
  EXPECT_GE(TileIndex(QStringLiteral("big.iso")), 0);
}

TEST_F(TreemapControlTest, AControlBelowOnePixelLaysNothingOut) {
  for (const QSize size : {QSize(0, 300), QSize(400, 0)}) {
    control_->resize(size);
    ShowRoot(tree_.Root(), false);
    QCoreApplication::processEvents();
    Render();
    QCoreApplication::processEvents();
    EXPECT_EQ(layout_.Calls(), 0);
    EXPECT_FALSE(control_->LayoutInFlight());
  }
  control_->resize(kWidth, kHeight);
  WaitForLayout();
  EXPECT_EQ(layout_.Calls(), 1);
}

TEST_F(TreemapControlTest, HighlightingRepaintsWithAnAccentFrameAndNoLayout) {
  ShowRoot(tree_.Root());
  DirectoryNode& home = tree_.At("home");
  view_model_.SetHighlightedNode(&home);
  view_model_.SetDriveTotalBytes(123456);
  QCoreApplication::processEvents();
  EXPECT_EQ(layout_.Calls(), 1);
  const QImage image = Render();
  const QRectF s = control_->Viewport().WorldToScreen(TileNamed(QStringLiteral("home")).Bounds);
  // The 2-pixel frame lies over every tile along the directory's edge.
  EXPECT_EQ(At(image, QPointF(s.center().x(), s.top())), kAccent);
  EXPECT_EQ(At(image, QPointF(s.left(), s.bottom() - 5)), kAccent);
  EXPECT_NE(At(image, QPointF(s.center().x(), s.top() + 3)), kAccent);
}

TEST_F(TreemapControlTest, HoveredTilesAreLightenedWithTheHoverPenButNeverTheFreeSpace) {
  view_model_.SetFreeSpaceBytes(200000);
  ShowRoot(tree_.Root());
  const TreemapTile& file = TileNamed(QStringLiteral("big.iso"));
  Move(Centre(file));
  EXPECT_EQ(control_->HoverIndex(), TileIndex(QStringLiteral("big.iso")));
  QImage image = Render();
  EXPECT_EQ(At(image, Inside(file)),
            TreemapPalette::AdjustLightness(PaletteColour(file), 0.15).rgba());
  const QRectF s = control_->Viewport().WorldToScreen(file.Bounds);
  // The 2-pixel pen straddles the tile's edge.
  EXPECT_EQ(At(image, QPointF(s.center().x() - 30, s.top())), kHoverBorder);

  // Hovering repaints the tiles there are; it lays nothing out.
  QCoreApplication::processEvents();
  EXPECT_EQ(layout_.Calls(), 1);

  const TreemapTile& free = TileNamed(QStringLiteral("Free space"));
  Move(Centre(free));
  EXPECT_EQ(control_->HoverIndex(), TileIndex(QStringLiteral("Free space")));
  image = Render();
  EXPECT_EQ(At(image, Inside(free)), kFreeSpace);
  const QRectF f = control_->Viewport().WorldToScreen(free.Bounds);
  EXPECT_NE(At(image, QPointF(f.center().x() - 30, f.top())), kHoverBorder);
}

TEST_F(TreemapControlTest, PaletteKeysOfTheWrongKindGiveShadesOfGrey) {
  ShowRoot(tree_.Root());
  ThemeDictionary wrong;
  for (const QString& key : TreemapControl::PaletteKeys()) wrong.insert(key, 1.0);
  wrong.insert(QStringLiteral("BrushTreemapBorder"), QColor(Qt::red));  // a colour, no brush
  wrong.insert(QStringLiteral("TreemapInnerPadding"), QStringLiteral("4"));
  ThemeResources& resources = ApplicationResources();
  resources.AppendMergedDictionary(std::make_shared<const ThemeDictionary>(wrong));
  // A theme change lays out again.
  WaitForCalls(2);
  WaitUntilIdle();
  const QImage image = Render();
  resources.RemoveMergedDictionary(resources.MergedDictionaries().size() - 1);
  for (const char* name : {"big.iso", "c.bin", "a.txt"}) {
    const TreemapTile& tile = TileNamed(QString::fromLatin1(name));
    std::array<QColor, 8> greys;
    greys.fill(QColor::fromRgba(TreemapPalette::kFallback));
    const QColor grey = TreemapPalette::Resolve(tile.Depth, tile.Name, greys);
    EXPECT_EQ(QColor::fromRgba(At(image, Inside(tile))).hslSaturation(), 0) << name;
    EXPECT_EQ(At(image, Inside(tile)), grey.rgba()) << name;
    // The border falls back to opaque black.
    const QRectF s = control_->Viewport().WorldToScreen(tile.Bounds);
    EXPECT_EQ(At(image, QPointF(s.center().x() - 20, s.top())), 0xFF000000) << name;
  }
}

TEST_F(TreemapControlTest, AThemeChangeRestylesTheShownTilesAtOnce) {
  view_model_.SetFreeSpaceBytes(200000);
  ShowRoot(tree_.Root());
  const QImage before = Render();
  ThemeDictionary theme;
  std::array<QColor, 8> bands;
  for (size_t i = 0; i < bands.size(); ++i) {
    bands[i] = QColor::fromHsl(static_cast<int>(i) * 40, 200, 90);
    theme.insert(TreemapControl::PaletteKeys()[i], bands[i]);
  }
  constexpr QRgb kNewBorder = 0xFF20C020;
  constexpr QRgb kNewFreeSpace = 0xFF2040A0;
  theme.insert(ThemeKeys::kBrushTreemapBorder, SolidColorBrush{QColor::fromRgba(kNewBorder)});
  theme.insert(ThemeKeys::kColorTreemapFreeSpace, QColor::fromRgba(kNewFreeSpace));
  // The layout the change asks for is held: the tiles already shown take the new colours.
  layout_.Hold();
  ThemeResources& resources = ApplicationResources();
  resources.AppendMergedDictionary(std::make_shared<const ThemeDictionary>(theme));
  ASSERT_TRUE(control_->LayoutInFlight());
  const QImage themed = Render();
  resources.RemoveMergedDictionary(resources.MergedDictionaries().size() - 1);
  const QImage restored = Render();
  layout_.Release();
  WaitUntilIdle();

  const TreemapTile& free = TileNamed(QStringLiteral("Free space"));
  EXPECT_EQ(At(themed, Inside(free)), kNewFreeSpace);
  EXPECT_EQ(At(restored, Inside(free)), kFreeSpace);
  for (const char* name : {"big.iso", "c.bin", "a.txt"}) {
    const TreemapTile& tile = TileNamed(QString::fromLatin1(name));
    const QRectF s = control_->Viewport().WorldToScreen(tile.Bounds);
    const QPointF edge(s.center().x() - 20, s.top());
    EXPECT_EQ(At(themed, Inside(tile)),
              TreemapPalette::Resolve(tile.Depth, tile.Name, bands).rgba())
        << name;
    EXPECT_EQ(At(themed, edge), kNewBorder) << name;
    EXPECT_EQ(At(restored, Inside(tile)), PaletteColour(tile).rgba()) << name;
    EXPECT_EQ(At(restored, edge), At(before, edge)) << name;
  }
}

// Scripted tiles: "a" moves right by 200 while "b" appears.
class TreemapMorphTest : public TreemapFixture {
 protected:
  void SetUp() override {
    TreemapFixture::SetUp();
    layout_.Script({ScriptedFile(tree_.Root(), "a", QRectF(0, 0, 100, 100))});
    layout_.Script({ScriptedFile(tree_.Root(), "a", QRectF(200, 0, 100, 100)),
                    ScriptedFile(tree_.Root(), "b", QRectF(0, 150, 100, 100))});
    ShowRoot(tree_.Root());
  }

  // A middle drag animates the next layout, even at zoom 1 where nothing moves.
  void AnimateTheNextLayout() {
    Press(Qt::MiddleButton, QPointF(50, 50));
    Move(QPointF(51, 50), Qt::MiddleButton);
    Release(Qt::MiddleButton, QPointF(51, 50));
    WaitForCalls(2);
    WaitUntilIdle();
  }

  TestTree tree_{"/scan"};
};

TEST_F(TreemapMorphTest, HalfwayAMovedTileStandsAtSevenEighthsAndANewOneFadesIn) {
  const QRgb a = PaletteColour(TileNamed(QStringLiteral("a"))).rgba();
  AnimateTheNextLayout();
  ASSERT_TRUE(control_->Morph().has_value());
  const QRgb b = PaletteColour(TileNamed(QStringLiteral("b"))).rgba();

  now_ms_ += 100;
  QImage image = Render();
  // "a" left x = 0 + 200 × 0.875 = 175.
  EXPECT_EQ(image.pixel(178, 50), a);
  EXPECT_EQ(image.pixel(172, 50), kBackground);
  // "b" is drawn at opacity 0.875 over the background.
  const QRgb faded = image.pixel(10, 160);
  EXPECT_NEAR(qRed(faded), qRed(b) * 0.875 + qRed(kBackground) * 0.125, 1.5);
  EXPECT_NEAR(qGreen(faded), qGreen(b) * 0.875 + qGreen(kBackground) * 0.125, 1.5);

  // When the duration has passed, a paint ends the morph and shows the plain layout.
  now_ms_ += 100;
  image = Render();
  EXPECT_FALSE(control_->Morph().has_value());
  EXPECT_EQ(image.pixel(203, 50), a);
  EXPECT_EQ(image.pixel(190, 50), kBackground);
  EXPECT_EQ(image.pixel(10, 160), b);
}

TEST_F(TreemapMorphTest, WithoutADurationNothingAnimates) {
  control_->SetMorphDuration(std::chrono::milliseconds(0));
  AnimateTheNextLayout();
  EXPECT_FALSE(control_->Morph().has_value());
}

TEST_F(TreemapMorphTest, ANewRootLaysOutWithoutAnimation) {
  TestTree other("/other", {"f=10"});
  ShowRoot(other.Root(), false);
  WaitForCalls(2);
  WaitUntilIdle();
  EXPECT_FALSE(control_->Morph().has_value());
}

}  // namespace
}  // namespace tamsek
