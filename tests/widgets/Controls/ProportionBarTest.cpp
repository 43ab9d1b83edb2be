#include "Controls/ProportionBar.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QSignalSpy>

namespace tamsek {
namespace {

constexpr QRgb kBackground = 0xFFFFFFFF;
constexpr QRgb kFill = 0xFF5A7FA3;
constexpr QRgb kTrack = 0xFF333333;

QImage Render(ProportionBar& bar, int width, int height) {
  bar.resize(width, height);
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(kBackground);
  bar.render(&image, {}, {}, QWidget::DrawChildren);
  return image;
}

// One character per column of row `y`: F fill, T track, . background, ? anything else
// (an anti-aliased edge).
std::string Row(const QImage& image, int y) {
  std::string row;
  for (int x = 0; x < image.width(); ++x) {
    const QRgb pixel = image.pixel(x, y);
    row += pixel == kFill ? 'F' : pixel == kTrack ? 'T' : pixel == kBackground ? '.' : '?';
  }
  return row;
}

TEST(ProportionBar, HalfFilledBarIsCentredAndFourPixelsHigh) {
  ProportionBar bar;
  bar.SetPercent(50);
  const QImage image = Render(bar, 200, 14);
  // Track and fill cover rows 5 to 8 (y = 14 / 2 - 2).
  const std::string half = std::string(100, 'F') + std::string(100, 'T');
  for (int y : {6, 7}) EXPECT_EQ(Row(image, y), half) << "row " << y;
  for (int y : {0, 4, 9, 13}) EXPECT_EQ(Row(image, y), std::string(200, '.')) << "row " << y;
  EXPECT_EQ(Row(image, 5).substr(2, 96), std::string(96, 'F'));
  EXPECT_EQ(Row(image, 8).substr(102, 96), std::string(96, 'T'));
}

TEST(ProportionBar, PercentIsClampedToTheTrack) {
  ProportionBar bar;
  bar.SetPercent(-20);
  EXPECT_EQ(Row(Render(bar, 50, 10), 4), std::string(50, 'T'));
  bar.SetPercent(250);
  EXPECT_EQ(Row(Render(bar, 50, 10), 4), std::string(50, 'F'));
}

TEST(ProportionBar, NoBrushDrawsNothingForItsPart) {
  ProportionBar bar;
  bar.SetPercent(50);
  bar.SetTrackBrush(Qt::NoBrush);
  EXPECT_EQ(Row(Render(bar, 40, 10), 4), std::string(20, 'F') + std::string(20, '.'));
  bar.SetFillBrush(Qt::NoBrush);
  EXPECT_EQ(Row(Render(bar, 40, 10), 4), std::string(40, '.'));
}

TEST(ProportionBar, LowControlStartsTheBarAboveItsTop) {
  ProportionBar bar;
  bar.SetPercent(100);
  // Height 2: y = -1, so the visible rows 0 and 1 are inside the bar.
  const QImage image = Render(bar, 20, 2);
  EXPECT_EQ(Row(image, 0).substr(2, 16), std::string(16, 'F'));
  EXPECT_EQ(Row(image, 1).substr(2, 16), std::string(16, 'F'));
}

TEST(ProportionBar, PropertiesNotifyOnChangeOnly) {
  ProportionBar bar;
  EXPECT_EQ(bar.Percent(), 0);
  EXPECT_EQ(bar.FillBrush(), QBrush(QColor::fromRgba(kFill)));
  EXPECT_EQ(bar.TrackBrush(), QBrush(QColor::fromRgba(kTrack)));
  QSignalSpy percent(&bar, &ProportionBar::PercentChanged);
  QSignalSpy fill(&bar, &ProportionBar::FillBrushChanged);
  ASSERT_TRUE(bar.setProperty("Percent", 42.0));
  bar.SetPercent(42);
  ASSERT_TRUE(bar.setProperty("FillBrush", QBrush(Qt::red)));
  EXPECT_EQ(percent.count(), 1);
  EXPECT_EQ(fill.count(), 1);
  EXPECT_EQ(bar.property("Percent").toDouble(), 42);
  EXPECT_EQ(bar.FillBrush().color(), QColor(Qt::red));
}

}  // namespace
}  // namespace tamsek
