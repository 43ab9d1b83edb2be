#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QStringList>
#include <string>
#include <vector>

#include "Theming/ThemeResources.h"
#include "Treemap/Labels/TileLabels.h"
#include "support/ui/EnglishLocale.h"
#include "support/ui/QStringPrinter.h"
#include "util/ByteFormatter.h"

namespace tamsek {
namespace {

QString SizeText(int64_t bytes) { return QString::fromStdString(ByteFormatter::Format(bytes)); }

TreemapTile Tile(TileKind kind, QString name, int64_t size) {
  TreemapTile tile;
  tile.Kind = kind;
  tile.Name = std::move(name);
  tile.SizeBytes = size;
  return tile;
}

QStringList Texts(const std::vector<LabelLine>& lines) {
  QStringList texts;
  for (const LabelLine& line : lines) texts.append(line.Text);
  return texts;
}

// The labels at the start-up theme's font (FontUI at FontSizeSmall 11).
class TileLabelsTest : public testing::EnglishLocaleTest {
 protected:
  TileLabelsTest() : font_(LabelFont::Resolve(resources_)), labels_(font_) {}

  double LineHeight() const { return QFontMetricsF(font_.Typeface).height(); }

  ThemeResources resources_;
  LabelFont font_;
  TileLabels labels_;
};

TEST_F(TileLabelsTest, FontComesFromTheThemeWithTheDefaultSizeAsFallback) {
  EXPECT_EQ(font_.Size, 11);
  EXPECT_EQ(font_.Typeface.families().value(0), QStringLiteral("Inter"));
  EXPECT_EQ(font_.Typeface.weight(), QFont::Normal);

  // A size that is no number, or not above zero, counts as missing.
  for (const ThemeValue& wrong : {ThemeValue(QStringLiteral("11")), ThemeValue(0.0)}) {
    resources_.AppendMergedDictionary(std::make_shared<const ThemeDictionary>(ThemeDictionary{
        {QStringLiteral("FontSizeSmall"), wrong}, {QStringLiteral("FontUI"), 3.0}}));
    const LabelFont fallback = LabelFont::Resolve(resources_);
    EXPECT_EQ(fallback.Size, 11);
    EXPECT_NE(fallback.Typeface.families().value(0), QStringLiteral("Inter"));
    resources_.RemoveMergedDictionary(1);
  }
  resources_.AppendMergedDictionary(std::make_shared<const ThemeDictionary>(
      ThemeDictionary{{QStringLiteral("FontSizeSmall"), 13.5}}));
  EXPECT_EQ(LabelFont::Resolve(resources_).Size, 13.5);
}

TEST_F(TileLabelsTest, OnlyTilesOfAtLeast60By20GetALabel) {
  const TreemapTile file = Tile(TileKind::File, QStringLiteral("a"), 10);
  EXPECT_FALSE(labels_.Layout(file, QRectF(0, 0, 60, 20)).empty());
  EXPECT_TRUE(labels_.Layout(file, QRectF(0, 0, 59.9, 20)).empty());
  EXPECT_TRUE(labels_.Layout(file, QRectF(0, 0, 60, 19.9)).empty());
}

TEST_F(TileLabelsTest, FileLabelsAddSizeAndDateWhileTheyFit) {
  ASSERT_LE(3 * LineHeight(), 42) << "the font's lines are too high for this case";
  TreemapTile file = Tile(TileKind::File, QStringLiteral("report.pdf"), 2048);
  file.LastModified = Timestamp::FromUnix(1'709'647'620, 0);  // 2024-03-05 14:07 UTC
  const QString date = TileLabels::FormatLastModified(file.LastModified);

  // 40 high leaves 36: two 14-pixel lines.
  EXPECT_EQ(Texts(labels_.Layout(file, QRectF(0, 0, 200, 40))),
            QStringList({QStringLiteral("report.pdf"), SizeText(2048)}));
  // 46 high leaves 42: three lines, the third the local date and time.
  EXPECT_EQ(Texts(labels_.Layout(file, QRectF(0, 0, 200, 46))),
            QStringList({QStringLiteral("report.pdf"), SizeText(2048), date}));
  // Without a time the third line is left out.
  file.LastModified = Timestamp{};
  EXPECT_EQ(labels_.Layout(file, QRectF(0, 0, 200, 46)).size(), 2u);
  // One line of room: the name alone.
  EXPECT_EQ(Texts(labels_.Layout(file, QRectF(0, 0, 200, 20))),
            QStringList({QStringLiteral("report.pdf")}));
}

// Only the name keeps to one line: a date too wide for the tile wraps at its blank, as a block
// centred in the tile with its lines flush left, when the tile has the height for it; otherwise
// it is left out rather than cut.
TEST_F(TileLabelsTest, DatesWrapWhereTheTileHasTheHeight) {
  ASSERT_LE(4 * LineHeight(), 56) << "the font's lines are too high for this case";
  TreemapTile file = Tile(TileKind::File, QStringLiteral("a.jpg"), 2048);
  file.LastModified = Timestamp::FromUnix(1'709'647'620, 0);
  const QString date = TileLabels::FormatLastModified(file.LastModified);
  const QStringList day_and_time = date.split(u' ');
  ASSERT_EQ(day_and_time.size(), 2);
  const QFontMetricsF metrics(font_.Typeface);
  const double width = metrics.horizontalAdvance(date) - 1 + 8;
  ASSERT_GE(width - 8, metrics.horizontalAdvance(day_and_time[0]));

  const QRectF tall(10, 20, width, 60);
  const std::vector<LabelLine> lines = labels_.Layout(file, tall);
  ASSERT_EQ(Texts(lines), QStringList({QStringLiteral("a.jpg"), SizeText(2048), day_and_time[0],
                                       day_and_time[1]}));
  const double block = std::max(lines[2].Size.width(), lines[3].Size.width());
  const double top = tall.y() + (tall.height() - 4 * LineHeight()) / 2;
  for (size_t i = 0; i < lines.size(); ++i)
    EXPECT_DOUBLE_EQ(lines[i].Origin.y(), top + i * LineHeight());
  EXPECT_DOUBLE_EQ(lines[2].Origin.x(), tall.x() + (width - block) / 2);
  EXPECT_DOUBLE_EQ(lines[3].Origin.x(), tall.x() + (width - block) / 2);

  // Three lines of room: the wrapped date does not fit below name and size.
  EXPECT_EQ(Texts(labels_.Layout(file, QRectF(0, 0, width, 46))),
            QStringList({QStringLiteral("a.jpg"), SizeText(2048)}));

  // Too narrow for the whole day: the date breaks after a hyphen, not inside a number.
  const QString month = day_and_time[0].left(8);  // "2024-03-"
  const QString rest = day_and_time[0].mid(8) + u' ' + day_and_time[1];
  const double narrow = std::max(metrics.horizontalAdvance(month), metrics.horizontalAdvance(rest));
  ASSERT_LT(narrow, metrics.horizontalAdvance(day_and_time[0]));
  EXPECT_EQ(Texts(labels_.Layout(file, QRectF(0, 0, std::max(60.0, narrow + 8), 60))).mid(2),
            QStringList({month, rest}));
}

TEST_F(TileLabelsTest, FileLabelBlockIsCentredInTheTile) {
  const TreemapTile file = Tile(TileKind::File, QStringLiteral("x.bin"), 5);
  const QRectF s(10, 20, 200, 100);
  const std::vector<LabelLine> lines = labels_.Layout(file, s);
  ASSERT_EQ(lines.size(), 2u);
  const double used = lines[0].Size.height() + lines[1].Size.height();
  EXPECT_DOUBLE_EQ(lines[0].Origin.y(), s.y() + (s.height() - used) / 2);
  EXPECT_DOUBLE_EQ(lines[1].Origin.y(), lines[0].Origin.y() + lines[0].Size.height());
  for (const LabelLine& line : lines) {
    EXPECT_DOUBLE_EQ(line.Origin.x(), s.x() + (s.width() - line.Size.width()) / 2);
  }
}

TEST_F(TileLabelsTest, FreeSpaceIsLabelledLikeAFileWithoutADate) {
  TreemapTile free = Tile(TileKind::FreeSpace, QStringLiteral("Free space"), 1 << 30);
  free.LastModified = Timestamp::FromUnix(1'709'647'620, 0);
  EXPECT_EQ(Texts(labels_.Layout(free, QRectF(0, 0, 300, 200))),
            QStringList({QStringLiteral("Free space"), SizeText(1 << 30)}));
}

TEST_F(TileLabelsTest, AggregateTilesShowTheirCountWithoutSeparators) {
  TreemapTile aggregate = Tile(TileKind::Aggregation, QString(), 999);
  aggregate.AggregatedItemCount = 12345;
  const std::vector<LabelLine> lines = labels_.Layout(aggregate, QRectF(5, 6, 100, 80));
  ASSERT_EQ(Texts(lines), QStringList({QStringLiteral("+12345")}));
  EXPECT_DOUBLE_EQ(lines[0].Origin.y(), 6 + 4);
}

TEST_F(TileLabelsTest, DirectoryHeadersStayInsideTheirStrip) {
  const TreemapTile directory = Tile(TileKind::Directory, QStringLiteral("photos"), 4096);
  const double h = LineHeight();
  ASSERT_LE(2 * h, 32);
  // However tall the tile, the header holds name and size at the top and nothing more.
  const std::vector<LabelLine> tall = labels_.Layout(directory, QRectF(0, 100, 200, 500));
  ASSERT_EQ(Texts(tall), QStringList({QStringLiteral("photos"), SizeText(4096)}));
  EXPECT_DOUBLE_EQ(tall[0].Origin.y(), 104);
  EXPECT_DOUBLE_EQ(tall[1].Origin.y(), 104 + tall[0].Size.height());
  // Too low for both lines: the name alone; too low for the name: nothing.
  EXPECT_EQ(Texts(labels_.Layout(directory, QRectF(0, 0, 200, 4 + h + h / 2))),
            QStringList({QStringLiteral("photos")}));
  const TileLabels big(LabelFont{QFont(font_.Typeface.family(), 30), 40});
  EXPECT_TRUE(big.Layout(directory, QRectF(0, 0, 200, 30)).empty());
}

TEST_F(TileLabelsTest, LongNamesAreCutWithAnEllipsisOnOneLine) {
  const QString name = QString(400, u'n') + QStringLiteral(".txt");
  for (const TileKind kind : {TileKind::File, TileKind::Directory}) {
    const std::vector<LabelLine> lines = labels_.Layout(Tile(kind, name, 1), QRectF(0, 0, 90, 90));
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines[0].Text.endsWith(QChar(0x2026))) << lines[0].Text.toStdString();
    EXPECT_LE(lines[0].Size.width(), 90 - 8);
    EXPECT_LT(lines[0].Size.height(), 1.5 * LineHeight());
  }
}

TEST_F(TileLabelsTest, NamesThatWereNotUtf8AreMeasuredAsShown) {
  // The display form of a name with stray bytes holds replacement characters.
  const QString shown = QString::fromUtf8("caf\xe9-\xff.txt");
  const std::vector<LabelLine> lines =
      labels_.Layout(Tile(TileKind::File, shown, 3), QRectF(0, 0, 300, 30));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].Text, shown);
}

TEST_F(TileLabelsTest, TextIsNearBlackOnLightFillsAndNearWhiteOtherwise) {
  EXPECT_EQ(TileLabels::TextColorFor(QColor(0xCF, 0x9A, 0xAB)).rgba(), TileLabels::kTextOnLight);
  EXPECT_EQ(TileLabels::TextColorFor(QColor(0x7A, 0x31, 0x45)).rgba(), TileLabels::kTextOnDark);
}

}  // namespace
}  // namespace tamsek
