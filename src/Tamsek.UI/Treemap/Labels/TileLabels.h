#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Theming/ThemeResources.h"
#include "Treemap/Tiles/TreemapTile.h"

namespace tamsek {

// The font of the tile labels: FontUI at FontSizeSmall (11 when missing), in device-independent
// pixels.
struct LabelFont {
  static constexpr double kDefaultSize = 11;

  QFont Typeface;
  double Size = kDefaultSize;

  static LabelFont Resolve(const ThemeResources& resources);
};

// One line of a label: its text (trimmed with an ellipsis to fit), its measured size and the
// top-left corner of the text in screen coordinates.
struct LabelLine {
  QString Text;
  QSizeF Size;
  QPointF Origin;
};

// Where the label of a tile goes on screen. A directory or aggregate tile gets a header inside
// its 36-pixel strip (name and size, or "+count"), a file or the free-space tile a centred block
// of name, size and last-modified time. Names keep to one line; sizes, dates and counts wrap
// where the tile has the height. Each text is kept only when its measured height fits.
//
// Measuring is the only work, so it runs without a widget. Measuring text is the dearest part of
// a paint: widths, trimmed and wrapped texts are kept between paints until the font changes.
class TileLabels {
 public:
  // A tile smaller than this on screen gets no label.
  static constexpr double kMinWidth = 60;
  static constexpr double kMinHeight = 20;
  // Text colours on light and on dark or medium fills.
  static constexpr QRgb kTextOnLight = 0xFF101010;
  static constexpr QRgb kTextOnDark = 0xFFEEEEEE;

  explicit TileLabels(const LabelFont& font);

  // Measures with `font` from now on; a different font forgets what was measured.
  void SetFont(const LabelFont& font);

  static bool HasRoom(const QRectF& s) {
    return s.width() >= kMinWidth && s.height() >= kMinHeight;
  }
  // Near black when the fill's HSL lightness is above 0.5, else near white.
  static QColor TextColorFor(const QColor& fill);

  // The lines of the tile's label at screen rect `s`; none when it gets no label.
  std::vector<LabelLine> Layout(const TreemapTile& tile, const QRectF& s) const;
  std::vector<LabelLine> LayoutHeaderLabel(const TreemapTile& tile, const QRectF& s) const;
  std::vector<LabelLine> LayoutFileLabel(const TreemapTile& tile, const QRectF& s) const;

  // Appends the text's lines to `out`, each with its measured size (origins left for the caller):
  // one line cut with an ellipsis at `max_width` when `single_line`, otherwise wrapped at word
  // boundaries (inside a word too long for a line) into as many lines as `max_height` holds, the
  // last cut with an ellipsis when text is left. Always at least one line; answers the size of
  // the whole block, which each caller compares with the room it has.
  QSizeF MakeFormatted(const QString& text, double max_width, double max_height, bool single_line,
                       std::vector<LabelLine>& out) const;

  // Entries kept before the caches start afresh (a few megabytes at most).
  static constexpr size_t kMaxCachedTexts = 20000;

  // "2024-03-05 14:07" in local time, with the locale's time separator.
  static QString FormatLastModified(Timestamp time);

 private:
  struct TrimmedKeyHash {
    size_t operator()(const std::pair<QString, double>& key) const noexcept {
      return qHash(key.first, std::hash<double>()(key.second));
    }
  };

  struct WrappedKey {
    QString Text;
    double Width;
    int MaxLines;
    bool operator==(const WrappedKey&) const = default;
  };
  struct WrappedKeyHash {
    size_t operator()(const WrappedKey& key) const noexcept {
      return qHash(key.Text, std::hash<double>()(key.Width) ^ static_cast<size_t>(key.MaxLines));
    }
  };

  double Width(const QString& text) const;
  const QString& Trimmed(const QString& text, double width) const;
  // The measured lines of `text` wrapped at `width`, at most `max_lines` of them, kept.
  const std::vector<LabelLine>& Wrapped(const QString& text, double width, int max_lines) const;
  std::vector<QString> Wrap(const QString& text, double width, int max_lines) const;
  // ByteFormatter's text of a size, kept.
  const QString& SizeText(int64_t bytes) const;
  // FormatLastModified, kept: converting to local time is dear.
  const QString& DateText(Timestamp time) const;

  LabelFont font_;
  QFontMetricsF metrics_;
  double line_height_;
  mutable std::unordered_map<QString, double> widths_;
  mutable std::unordered_map<int64_t, QString> sizes_;
  mutable std::unordered_map<int64_t, QString> dates_;
  // Trimmed forms by text and the width they were trimmed to.
  mutable std::unordered_map<std::pair<QString, double>, QString, TrimmedKeyHash> trimmed_;
  mutable std::unordered_map<WrappedKey, std::vector<LabelLine>, WrappedKeyHash> wrapped_;
};

}  // namespace tamsek
