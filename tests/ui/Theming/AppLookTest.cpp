// The pieces of the application's look that need no widget: toolbar shapes, base styles, palette.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include "Theming/BaseStyles.h"
#include "Theming/ThemeFonts.h"
#include "Theming/ThemeKeys.h"
#include "Theming/ThemePalette.h"
#include "Theming/ThemeResources.h"
#include "Theming/ToolbarGeometries.h"
#include "support/ui/QStringPrinter.h"

namespace tamsek {
namespace {

ThemeDictionaryPtr Dictionary(ThemeDictionary entries) {
  return std::make_shared<const ThemeDictionary>(std::move(entries));
}

// Whether any pixel of the image inside (or outside) `area` is painted.
bool PaintedIn(const QImage& image, const QRect& area, bool inside) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (area.contains(x, y) == inside && qAlpha(image.pixel(x, y)) != 0) return true;
    }
  }
  return false;
}

class ToolbarGeometryTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ToolbarGeometryTest, ParsesAndDrawsInsideItsGrid) {
  const QString key = QString::fromLatin1(GetParam());
  QSvgRenderer* renderer = ToolbarGeometries::Renderer(key);
  ASSERT_NE(renderer, nullptr);
  ASSERT_TRUE(renderer->isValid());
  // Parsed once: the same shape every time.
  EXPECT_EQ(ToolbarGeometries::Renderer(key), renderer);
  const QRectF bounds = ToolbarGeometries::Bounds(key);
  EXPECT_FALSE(bounds.isEmpty());
  EXPECT_TRUE(QRectF(0, 0, 24, 24).contains(bounds))
      << GetParam() << " lies at " << bounds.x() << "," << bounds.y() << " " << bounds.width()
      << "x" << bounds.height();

  // Drawn with the grid in the middle of a three-times-larger canvas, nothing lands outside it.
  QImage canvas(72, 72, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  {
    QPainter painter(&canvas);
    renderer->render(&painter, QRectF(24, 24, 24, 24));
  }
  const QRect grid(24, 24, 24, 24);
  EXPECT_TRUE(PaintedIn(canvas, grid, true));
  EXPECT_FALSE(PaintedIn(canvas, grid, false));

  const QImage icon = ToolbarGeometries::Render(key, QSize(48, 48), QColor(0x12, 0x34, 0x56));
  ASSERT_EQ(icon.size(), QSize(48, 48));
  EXPECT_TRUE(PaintedIn(icon, icon.rect(), true));
  EXPECT_FALSE(ToolbarGeometries::Icon(key, Qt::white).isNull());
}

INSTANTIATE_TEST_SUITE_P(AllKeys, ToolbarGeometryTest,
                         ::testing::Values("IconOpen", "IconDisk", "IconRescan", "IconStop",
                                           "IconUp", "IconZoom", "IconTree", "IconTreemap",
                                           "IconList"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                           return std::string(param.param);
                         });

TEST(ToolbarGeometries, KnowsExactlyTheNineKeys) {
  EXPECT_EQ(ToolbarGeometries::Keys().size(), 9);
  EXPECT_EQ(ToolbarGeometries::Renderer(QStringLiteral("IconMissing")), nullptr);
  EXPECT_TRUE(ToolbarGeometries::Bounds(QStringLiteral("IconMissing")).isEmpty());
  const QImage missing =
      ToolbarGeometries::Render(QStringLiteral("IconMissing"), QSize(16, 16), Qt::white);
  EXPECT_FALSE(PaintedIn(missing, missing.rect(), true));
}

TEST(ToolbarGeometries, FillRulePrefixesChooseHowOverlapsFill) {
  // The disk's light is a hole under the even-odd rule; the rest of the disk is filled.
  const QImage disk =
      ToolbarGeometries::Render(ToolbarGeometries::kIconDisk, QSize(240, 240), Qt::black);
  EXPECT_EQ(qAlpha(disk.pixel(179, 120)), 0);
  EXPECT_EQ(qAlpha(disk.pixel(60, 120)), 255);
  // Without a prefix the rule is even-odd too; with "F1" the zoom glass keeps its inner ring
  // open because its inner circle runs the other way.
  const QImage zoom =
      ToolbarGeometries::Render(ToolbarGeometries::kIconZoom, QSize(240, 240), Qt::black);
  EXPECT_EQ(qAlpha(zoom.pixel(105, 105)), 0);
  EXPECT_EQ(qAlpha(zoom.pixel(52, 105)), 255);
}

TEST(BaseStyles, ComeFromTheThemeAndFallBackPerKey) {
  ThemeResources resources;
  BaseStyles styles = BaseStyles::Read(resources);
  EXPECT_EQ(styles.WindowFont.families().value(0), QStringLiteral("Inter"));
  EXPECT_DOUBLE_EQ(ThemeFontPixelSize(styles.WindowFont), 14);
  EXPECT_EQ(styles.ButtonCornerRadius, 4);
  EXPECT_EQ(styles.ButtonBorderWidth, 1);
  EXPECT_EQ(styles.RowMinHeight, 32);

  resources.AppendMergedDictionary(Dictionary({
      {QStringLiteral("FontSizeMedium"), 18.0},
      {QStringLiteral("CornerRadius"), CornerRadius{7, 7, 7, 7}},
      {QStringLiteral("BorderWidth"), QMarginsF(2, 2, 2, 2)},
      {QStringLiteral("DensityRowMinHeight"), 19.2},
  }));
  styles = BaseStyles::Read(resources);
  EXPECT_DOUBLE_EQ(ThemeFontPixelSize(styles.WindowFont), 18);
  EXPECT_EQ(styles.ButtonCornerRadius, 7);
  EXPECT_EQ(styles.ButtonBorderWidth, 2);
  EXPECT_EQ(styles.RowMinHeight, 19.2);

  // Values of the wrong kind count as missing.
  resources.AppendMergedDictionary(Dictionary({
      {QStringLiteral("FontSizeMedium"), QStringLiteral("big")},
      {QStringLiteral("CornerRadius"), 3.0},
      {QStringLiteral("BorderWidth"), QColor(Qt::red)},
      {QStringLiteral("DensityRowMinHeight"), QMarginsF(1, 1, 1, 1)},
  }));
  styles = BaseStyles::Read(resources);
  EXPECT_DOUBLE_EQ(ThemeFontPixelSize(styles.WindowFont), BaseStyles::kFontSize);
  EXPECT_EQ(styles.ButtonCornerRadius, BaseStyles::kCornerRadius);
  EXPECT_EQ(styles.ButtonBorderWidth, BaseStyles::kBorderWidth);
  EXPECT_EQ(styles.RowMinHeight, BaseStyles::kRowMinHeight);
}

TEST(ThemeFonts, ThemeSizesAreDeviceIndependentPixels) {
  ThemeResources resources;
  const QFont font = ThemeFont(resources, ThemeKeys::kFontUI, ThemeKeys::kFontSizeSmall, 11);
  // 11 pixels at 96 DPI are 8.25 points.
  EXPECT_DOUBLE_EQ(font.pointSizeF(), 8.25);
  EXPECT_DOUBLE_EQ(ThemeFontPixelSize(font), 11);
}

TEST(ThemePalette, FollowsTheThemeColoursAndTheVariant) {
  ThemeResources resources;
  QPalette palette = ThemePalette(resources);
  EXPECT_EQ(palette.color(QPalette::Window), QColor(0x1a, 0x1a, 0x1a));
  EXPECT_EQ(palette.color(QPalette::WindowText), QColor(0xdd, 0xdd, 0xdd));
  EXPECT_EQ(palette.color(QPalette::Base), QColor(0x25, 0x25, 0x25));
  EXPECT_EQ(palette.color(QPalette::Button), QColor(0x1e, 0x1e, 0x1e));
  EXPECT_EQ(palette.color(QPalette::Highlight), QColor(0x63, 0x10, 0x6f));
  EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::Text), QColor(0x88, 0x88, 0x88));

  // A light theme whose colours are of the wrong kind falls back to the Light theme's colours.
  resources.AppendMergedDictionary(Dictionary({
      {QStringLiteral("ColorBackgroundPrimary"), 1.0},
      {QStringLiteral("ColorTextPrimary"), QStringLiteral("#000")},
  }));
  resources.SetRequestedVariant(ThemeVariant::Light);
  palette = ThemePalette(resources);
  EXPECT_EQ(palette.color(QPalette::Window), QColor(0xf0, 0xf0, 0xf0));
  EXPECT_EQ(palette.color(QPalette::WindowText), QColor(0x26, 0x26, 0x26));
  EXPECT_EQ(palette.color(QPalette::BrightText), QColor(Qt::black));
}

}  // namespace
}  // namespace tamsek
