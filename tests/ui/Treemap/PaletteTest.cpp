#include "Treemap/Palette/TreemapPalette.h"

#include <gtest/gtest.h>

#include <vector>

namespace tamsek {
namespace {

TEST(TreemapPalette, FnvHashStepsOverUtf16Units) {
  EXPECT_EQ(TreemapPalette::FnvHash(u""), 2166136261u);
  EXPECT_EQ(TreemapPalette::FnvHash(u"abc"), 440920331u);
  // One step per 16-bit unit: a non-ASCII letter is one step, not two bytes of UTF-8.
  EXPECT_EQ(TreemapPalette::FnvHash(u"\u00e9"), (2166136261u ^ 0xe9u) * 16777619u);
  // A character outside the BMP is its two surrogates.
  const uint32_t high = (2166136261u ^ 0xd83du) * 16777619u;
  EXPECT_EQ(TreemapPalette::FnvHash(u"\U0001F600"), (high ^ 0xde00u) * 16777619u);
}

std::vector<QColor> EightBands() {
  std::vector<QColor> colors;
  for (int i = 0; i < 8; ++i) colors.push_back(QColor::fromHslF(i / 8.0f, 0.5f, 0.5f));
  return colors;
}

TEST(TreemapPalette, DepthPicksTheBandAndWrapsBothWays) {
  const std::vector<QColor> colors = EightBands();
  const QString name = QStringLiteral("abc");
  EXPECT_EQ(TreemapPalette::Resolve(9, name, colors), TreemapPalette::Resolve(1, name, colors));
  EXPECT_EQ(TreemapPalette::Resolve(-1, name, colors), TreemapPalette::Resolve(7, name, colors));
  EXPECT_EQ(TreemapPalette::Resolve(1, name, colors),
            TreemapPalette::AdjustLightness(colors[1], -0.07));
}

TEST(TreemapPalette, NameShiftsTheLightness) {
  const std::vector<QColor> colors = EightBands();
  // "abc" hashes to remainder 1 of 17, "<aggregate>" to 12.
  EXPECT_NEAR(TreemapPalette::Resolve(0, u"abc", colors).lightnessF(), 0.43, 0.005);
  EXPECT_NEAR(TreemapPalette::Resolve(0, u"<aggregate>", colors).lightnessF(), 0.54, 0.005);
}

TEST(TreemapPalette, NoColoursGiveGrey) {
  EXPECT_EQ(TreemapPalette::Resolve(3, u"anything", {}).rgba(), 0xFF808080u);
}

TEST(TreemapPalette, AdjustLightnessStaysInRangeAndKeepsTheRest) {
  EXPECT_EQ(TreemapPalette::AdjustLightness(Qt::white, 0.08).rgba(), 0xFFFFFFFFu);
  EXPECT_EQ(TreemapPalette::AdjustLightness(Qt::black, -0.08).rgba(), 0xFF000000u);
  const QColor base = QColor::fromHslF(0.6f, 0.4f, 0.5f, 0.25f);
  const QColor darker = TreemapPalette::AdjustLightness(base, -0.08);
  EXPECT_NEAR(darker.lightnessF(), 0.42, 1e-3);
  EXPECT_NEAR(darker.hslHueF(), 0.6, 1e-3);
  EXPECT_NEAR(darker.hslSaturationF(), 0.4, 1e-3);
  EXPECT_NEAR(darker.alphaF(), 0.25, 1e-3);
}

}  // namespace
}  // namespace tamsek
