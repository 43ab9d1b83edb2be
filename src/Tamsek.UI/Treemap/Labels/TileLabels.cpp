#include "Treemap/Labels/TileLabels.h"

#include <QDateTime>
#include <QLocale>
#include <QTextBoundaryFinder>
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

const QString& TileLabels::Trimmed(const QString& text, double width) const {
  const std::pair<QString, double> key(text, width);
  auto found = trimmed_.find(key);
  if (found == trimmed_.end()) {
    if (trimmed_.size() >= kMaxCachedTexts) trimmed_.clear();
    found = trimmed_.emplace(key, metrics_.elidedText(text, Qt::ElideRight, width)).first;
  }
  return found->second;
}

const std::vector<LabelLine>& TileLabels::Wrapped(const QString& text, double width,
                                                  int max_lines) const {
  WrappedKey key{text, width, max_lines};
  auto found = wrapped_.find(key);
  if (found == wrapped_.end()) {
    if (wrapped_.size() >= kMaxCachedTexts) wrapped_.clear();
    std::vector<LabelLine> lines;
    for (QString& line : Wrap(text, width, max_lines)) {
      const QSizeF size(Width(line), metrics_.height());
      lines.push_back({std::move(line), size, {}});
    }
    found = wrapped_.emplace(std::move(key), std::move(lines)).first;
  }
  return found->second;
}

// Greedy: each line takes the most words that fit; a word wider than a line is broken between
// characters. When lines run out, the rest of the text goes on the last one, cut. The texts that
// wrap (sizes, dates, counts) break after their blanks and hyphens, so a narrow tile shows
// "2024-03-" above "05 14:07" rather than splitting the day (Qt's own line breaker keeps a whole
// date together as one number).
std::vector<QString> TileLabels::Wrap(const QString& text, double width, int max_lines) const {
  std::vector<QString> lines;
  QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
  const auto fits = [&](qsizetype from, qsizetype to) {
    return metrics_.horizontalAdvance(text.mid(from, to - from).trimmed()) <= width;
  };
  // The next place after `from` where a line may end: after a hyphen, or past the blanks after
  // the next word.
  const auto next_word_end = [&text](qsizetype from) {
    qsizetype i = from;
    while (i < text.size() && !text[i].isSpace() && text[i] != u'-') ++i;
    if (i < text.size() && text[i] == u'-') return i + 1;
    while (i < text.size() && text[i].isSpace()) ++i;
    return i;
  };
  qsizetype start = 0;
  while (start < text.size()) {
    if (static_cast<int>(lines.size()) + 1 == max_lines) {
      lines.push_back(metrics_.elidedText(text.mid(start).trimmed(), Qt::ElideRight, width));
      break;
    }
    qsizetype end = -1;
    for (qsizetype next = next_word_end(start); fits(start, next); next = next_word_end(next)) {
      end = next;
      if (next == text.size()) break;
    }
    if (end < 0) {
      characters.setPosition(start);
      end = characters.toNextBoundary();
      for (qsizetype next = characters.toNextBoundary(); next > 0 && fits(start, next);
           next = characters.toNextBoundary()) {
        end = next;
      }
    }
    lines.push_back(text.mid(start, end - start).trimmed());
    start = end;
  }
  if (lines.empty()) lines.emplace_back();
  return lines;
}

QSizeF TileLabels::MakeFormatted(const QString& text, double max_width, double max_height,
                                 bool single_line, std::vector<LabelLine>& out) const {
  const double width = std::max(0.0, max_width);
  const double line_height = metrics_.height();
  const double full_width = Width(text);
  if (full_width <= width) {
    out.push_back({text, QSizeF(full_width, line_height), {}});
    return out.back().Size;
  }
  if (single_line) {
    const QString& trimmed = Trimmed(text, width);
    out.push_back({trimmed, QSizeF(Width(trimmed), line_height), {}});
    return out.back().Size;
  }
  const int max_lines = std::max(1, LineCount(std::max(0.0, max_height), line_height));
  QSizeF block(0, 0);
  for (const LabelLine& line : Wrapped(text, width, max_lines)) {
    out.push_back(line);
    block = QSizeF(std::max(block.width(), line.Size.width()), block.height() + line.Size.height());
  }
  return block;
}

namespace {

// Stacks lines [first, end) of `lines` from `top_left` down, left-aligned in their block.
void PlaceBlock(std::vector<LabelLine>& lines, size_t first, QPointF top_left) {
  for (size_t i = first; i < lines.size(); ++i) {
    lines[i].Origin = top_left;
    top_left.ry() += lines[i].Size.height();
  }
}

}  // namespace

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
  const double max_width = s.width() - kSideMargins;
  if (tile.Kind == TileKind::Aggregation) {
    const double max_height = s.height() - kTopMargin;
    const QSizeF count = MakeFormatted(u'+' + QString::number(tile.AggregatedItemCount), max_width,
                                       max_height, false, lines);
    if (count.height() > max_height) return {};
    PlaceBlock(lines, 0, {s.x() + (s.width() - count.width()) / 2, s.y() + kTopMargin});
    return lines;
  }
  // The label stays inside the header strip, however tall the tile.
  const double max_height = std::min(kHeaderHeight, s.height()) - kTopMargin;
  const QSizeF name = MakeFormatted(tile.Name, max_width, max_height, true, lines);
  if (name.height() > max_height) return {};
  PlaceBlock(lines, 0, {s.x() + (s.width() - name.width()) / 2, s.y() + kTopMargin});
  const size_t first = lines.size();
  const QSizeF size = MakeFormatted(SizeText(tile.SizeBytes), max_width, max_height, false, lines);
  if (name.height() + size.height() > max_height) {
    lines.resize(first);
    return lines;
  }
  PlaceBlock(lines, first,
             {s.x() + (s.width() - size.width()) / 2, s.y() + kTopMargin + name.height()});
  return lines;
}

std::vector<LabelLine> TileLabels::LayoutFileLabel(const TreemapTile& tile, const QRectF& s) const {
  std::vector<LabelLine> lines;
  const double max_width = std::max(0.0, s.width() - kSideMargins);
  const double max_height = std::max(0.0, s.height() - kTopMargin);
  const int room = LineCount(max_height, line_height_);
  if (room <= 0) return lines;
  const QSizeF name = MakeFormatted(tile.Name, max_width, max_height, true, lines);
  if (name.height() > max_height) return {};
  // Origins are first taken from the top of the block, which is centred once its height is known.
  PlaceBlock(lines, 0, {s.x() + (s.width() - name.width()) / 2, 0});
  double used = name.height();
  auto append_if_it_fits = [&](const QString& text) {
    const size_t first = lines.size();
    const QSizeF block = MakeFormatted(text, max_width, max_height, false, lines);
    if (used + block.height() > max_height) {
      lines.resize(first);
      return;
    }
    PlaceBlock(lines, first, {s.x() + (s.width() - block.width()) / 2, used});
    used += block.height();
  };
  if (room >= 2) append_if_it_fits(SizeText(tile.SizeBytes));
  // Only files carry a time; the free-space tile never shows one.
  if (room >= 3 && tile.Kind == TileKind::File && tile.LastModified != Timestamp{}) {
    append_if_it_fits(DateText(tile.LastModified));
  }
  // The block is centred in the whole tile.
  const double top = s.y() + (s.height() - used) / 2;
  for (LabelLine& line : lines) line.Origin.ry() += top;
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
