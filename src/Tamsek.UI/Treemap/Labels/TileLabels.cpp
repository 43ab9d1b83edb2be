/*
 * Decides which text lines a treemap tile shows and where each one goes. Layout turns away tiles
 * without room, then picks the header or the centred block; both pass their texts through
 * MakeFormatted, which trims and measures, and then compare heights with the space left. The const
 * methods fill four mutable caches without locking, so one object must not be used from two
 * threads at once. Each cache is emptied whole when it reaches its limit, just before the next
 * insertion.
 */
#include "Treemap/Labels/TileLabels.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <limits>

#include "Theming/ThemeFonts.h"
#include "util/ByteFormatter.h"

namespace tamsek {
namespace {

// The header strip that the layout keeps free of children, and the label's margins in it.
constexpr double kHeaderHeight = 36;
constexpr double kSideMargins = 8;
constexpr double kTopMargin = 4;
// A line of the file label is 14 pixels at the default size 11.
constexpr double kLineHeightPerSize = 14.0 / 11.0;

// maxH / line height toward zero: beyond the integer range the largest integer, undefined 0.
int LineCount(double room, double line_height) {
  const double lines = room / line_height;
  // Converting NaN or a double outside the int range to int is undefined behaviour, so those cases
  // are settled before the cast. In the normal case 46 pixels of room at 14 per line give 3.29,
  // hence 3 lines.
  if (std::isnan(lines)) return 0;
  if (lines >= static_cast<double>(std::numeric_limits<int>::max())) {
    return std::numeric_limits<int>::max();
  }
  if (lines <= static_cast<double>(std::numeric_limits<int>::min())) {
    return std::numeric_limits<int>::min();
  }
  return static_cast<int>(lines);
}

// The locale's separator between hours and minutes: what follows the hour in its short time
// format.
QString TimeSeparator() {
  const QString format = QLocale().timeFormat(QLocale::ShortFormat);
  qsizetype i = 0;
  while (i < format.size() && format[i] != u'h' && format[i] != u'H') ++i;
  while (i < format.size() && (format[i] == u'h' || format[i] == u'H')) ++i;
  qsizetype end = i;
  while (end < format.size() && format[end] != u'm') ++end;
  // Quotes mark literal text in Qt's time formats: "HH:mm" gives ":", and "H'h'mm" gives "h" once
  // they are removed. A format lacking the hour or the minutes falls back to ":".
  const QString separator = format.mid(i, end - i).remove(u'\'');
  return separator.isEmpty() || end == format.size() ? QStringLiteral(":") : separator;
}

}  // namespace

LabelFont LabelFont::Resolve(const ThemeResources& resources) {
  LabelFont font;
  font.Typeface =
      ThemeFont(resources, QStringLiteral("FontUI"), QStringLiteral("FontSizeSmall"), kDefaultSize);
  font.Size = ThemeFontPixelSize(font.Typeface);
  return font;
}

TileLabels::TileLabels(const LabelFont& font)
    : font_(font), metrics_(font.Typeface), line_height_(font.Size * kLineHeightPerSize) {}

void TileLabels::SetFont(const LabelFont& font) {
  // An equal font keeps the caches warm. Otherwise the whole object is replaced, because the
  // metrics, the line height and the cached widths and trimmed texts all depend on the font.
  if (font.Typeface == font_.Typeface && font.Size == font_.Size) return;
  *this = TileLabels(font);
}

double TileLabels::Width(const QString& text) const {
  if (const auto found = widths_.find(text); found != widths_.end()) return found->second;
  if (widths_.size() >= kMaxCachedTexts) widths_.clear();
  const double width = metrics_.horizontalAdvance(text);
  widths_.emplace(text, width);
  return width;
}

QColor TileLabels::TextColorFor(const QColor& fill) {
  return QColor::fromRgba(fill.toHsl().lightnessF() > 0.5 ? kTextOnLight : kTextOnDark);
}

LabelLine TileLabels::MakeFormatted(const QString& text, double max_width) const {
  const double width = std::max(0.0, max_width);
  LabelLine line;
  const double full_width = Width(text);
  if (full_width <= width) {
    line.Text = text;
    line.Size = QSizeF(full_width, metrics_.height());
    return line;
  }
  {
    // The width belongs to the key because one text is cut differently at each width; only an
    // exactly equal width finds the entry again.
    const std::pair<QString, double> key(text, width);
    auto found = trimmed_.find(key);
    if (found == trimmed_.end()) {
      if (trimmed_.size() >= kMaxCachedTexts) trimmed_.clear();
      found = trimmed_.emplace(key, metrics_.elidedText(text, Qt::ElideRight, width)).first;
    }
    line.Text = found->second;
  }
  // The trimmed text is measured again, since it can be narrower than the limit and the callers
  // centre by its real width.
  line.Size = QSizeF(Width(line.Text), metrics_.height());
  return line;
}

std::vector<LabelLine> TileLabels::Layout(const TreemapTile& tile, const QRectF& s) const {
  if (!HasRoom(s)) return {};
  if (tile.Kind == TileKind::File || tile.Kind == TileKind::FreeSpace) {
    return LayoutFileLabel(tile, s);
  }
  return LayoutHeaderLabel(tile, s);
}

std::vector<LabelLine> TileLabels::LayoutHeaderLabel(const TreemapTile& tile,
                                                     const QRectF& s) const {
  std::vector<LabelLine> lines;
  if (tile.Kind == TileKind::Aggregation) {
    LabelLine count =
        MakeFormatted(u'+' + QString::number(tile.AggregatedItemCount), s.width() - kSideMargins);
    // An aggregate's count is checked against the full tile height, not against the header strip.
    if (count.Size.height() > s.height() - kTopMargin) return lines;
    count.Origin = {s.x() + (s.width() - count.Size.width()) / 2, s.y() + kTopMargin};
    lines.push_back(std::move(count));
    return lines;
  }
  const double max_width = s.width() - kSideMargins;
  // The label stays inside the header strip, however tall the tile.
  const double max_height = std::min(kHeaderHeight, s.height()) - kTopMargin;
  LabelLine name = MakeFormatted(tile.Name, max_width);
  if (name.Size.height() > max_height) return lines;
  name.Origin = {s.x() + (s.width() - name.Size.width()) / 2, s.y() + kTopMargin};
  // Read before the line is moved into the vector; the size line's position and fit both need it.
  const double name_height = name.Size.height();
  lines.push_back(std::move(name));
  LabelLine size = MakeFormatted(SizeText(tile.SizeBytes), max_width);
  // A tile at least 36 tall leaves 32 pixels: two lines of 14 take 28 and both stay, while two of
  // 17 would take 34, so only the name is shown.
  if (name_height + size.Size.height() > max_height) return lines;
  size.Origin = {s.x() + (s.width() - size.Size.width()) / 2, s.y() + kTopMargin + name_height};
  lines.push_back(std::move(size));
  return lines;
}

std::vector<LabelLine> TileLabels::LayoutFileLabel(const TreemapTile& tile, const QRectF& s) const {
  std::vector<LabelLine> lines;
  const double max_width = std::max(0.0, s.width() - kSideMargins);
  const double max_height = std::max(0.0, s.height() - kTopMargin);
  // The nominal line height only sets how many lines are tried; the measured heights decide below.
  // With 14-pixel lines, a tile 40 tall has 36 / 14, so 2 lines and no date, and one 50 tall has
  // 46 / 14, so 3.
  const int room = LineCount(max_height, line_height_);
  if (room <= 0) return lines;
  LabelLine name = MakeFormatted(tile.Name, max_width);
  if (name.Size.height() > max_height) return lines;
  double used = name.Size.height();
  lines.push_back(std::move(name));
  // Every line has the font's height, so once the size does not fit, the date does not fit either.
  auto append_if_it_fits = [&](const QString& text) {
    LabelLine line = MakeFormatted(text, max_width);
    if (used + line.Size.height() > max_height) return;
    used += line.Size.height();
    lines.push_back(std::move(line));
  };
  if (room >= 2) append_if_it_fits(SizeText(tile.SizeBytes));
  // Only files carry a time; the free-space tile never shows one.
  if (room >= 3 && tile.Kind == TileKind::File && tile.LastModified != Timestamp{}) {
    append_if_it_fits(DateText(tile.LastModified));
  }
  // The block is centred in the whole tile.
  double y = s.y() + (s.height() - used) / 2;
  // Three 14-pixel lines in a tile 50 tall use 42, so they start 4, 18 and 32 pixels below its
  // top. Each line is centred sideways by its own width.
  for (LabelLine& line : lines) {
    line.Origin = {s.x() + (s.width() - line.Size.width()) / 2, y};
    y += line.Size.height();
  }
  return lines;
}

const QString& TileLabels::SizeText(int64_t bytes) const {
  auto found = sizes_.find(bytes);
  if (found == sizes_.end()) {
    if (sizes_.size() >= kMaxCachedTexts) sizes_.clear();
    found = sizes_.emplace(bytes, QString::fromStdString(ByteFormatter::Format(bytes))).first;
  }
  // The reference points into the map and lasts until the cache is emptied or the font changes.
  // MakeFormatted touches only the width and trim caches, so the text stays valid while it is laid
  // out.
  return found->second;
}

const QString& TileLabels::DateText(Timestamp time) const {
  auto found = dates_.find(time.ticks);
  if (found == dates_.end()) {
    if (dates_.size() >= kMaxCachedTexts) dates_.clear();
    found = dates_.emplace(time.ticks, FormatLastModified(time)).first;
  }
  return found->second;
}

QString TileLabels::FormatLastModified(Timestamp time) {
  // Read once per process; a later change of the default locale does not alter the separator.
  static const QString separator = TimeSeparator();
  constexpr int64_t kTicksPerMillisecond = Timestamp::kTicksPerSecond / 1000;
  const QDateTime local =
      QDateTime::fromMSecsSinceEpoch(
          (time.ticks - Timestamp::kUnixEpochTicks) / kTicksPerMillisecond, QTimeZone::utc())
          .toLocalTime();
  // The separator is joined between two formatted parts instead of being put into the pattern,
  // where a letter such as "h" would be read as an hour field.
  return local.toString(QStringLiteral("yyyy-MM-dd HH")) + separator +
         local.toString(QStringLiteral("mm"));
}

}  // namespace tamsek
