#include "Dialogs/ScanIssueDelegate.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QListView>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "Dialogs/WrappedText.h"
#include "ViewModels/ScanIssueListModel.h"

namespace tamsek {
namespace {

constexpr int kRowMargin = 3;
constexpr int kKindGap = 12;
constexpr double kKindOpacity = 0.7;

// Shared by PathHeight and paint, so that lines break at the same places in both. The fixed
// direction keeps a path with right-to-left letters starting at the left.
QTextOption PathOption() {
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setTextDirection(Qt::LeftToRight);
  return option;
}

// True for printable ASCII (0x20 to 0x7e) and for an empty text. Other characters may come from a
// fallback font with another width, so the fixed advance does not hold for them.
bool IsAscii(const QString& text) {
  return std::all_of(text.cbegin(), text.cend(),
                     [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
}

QString Kind(const QModelIndex& index) {
  return index.data(ScanIssueListModel::KindRole).toString();
}

}  // namespace

ScanIssueDelegate::ScanIssueDelegate(QListView& view) : QStyledItemDelegate(&view), view_(view) {}

void ScanIssueDelegate::SetPathFont(const QFont& path_font) {
  path_font_ = path_font;
  // The cache is keyed by the list's font alone, so a new path font has to clear it before the
  // rows are laid out again.
  measures_.reset();
  view_.doItemsLayout();
}

const ScanIssueDelegate::Measures& ScanIssueDelegate::MeasuresFor(const QFont& list_font) const {
  if (!measures_ || measures_->list_font != list_font) {
    // Keeps what was set explicitly on path_font_ and takes the rest, such as an unset size, from
    // the list's font.
    const QFont path_font = path_font_.resolve(list_font);
    const QFontMetrics path_metrics(path_font);
    measures_.emplace(Measures{list_font,
                               path_font,
                               path_metrics,
                               QFontMetrics(list_font),
                               QFontInfo(path_font).fixedPitch()
                                   ? QFontMetricsF(path_font).horizontalAdvance(QLatin1Char('x'))
                                   : 0.0,
                               {}});
  }
  return *measures_;
}

ScanIssueDelegate::RowLayout ScanIssueDelegate::Layout(const QRect& row, const QString& kind,
                                                       const Measures& measures) const {
  const QRect inner = row.adjusted(0, kRowMargin, 0, -kRowMargin);
  auto cached = measures.kind_widths.constFind(kind);
  if (cached == measures.kind_widths.constEnd()) {
    // The few kind texts are measured once each.
    cached = measures.kind_widths.insert(kind, measures.kind_metrics.horizontalAdvance(kind));
  }
  const int kind_width = *cached;
  // QRect's right() is the last pixel inside, hence the + 1. In a row from 0 with width 500 and a
  // kind 80 wide, the kind starts at 499 - 80 + 1 = 420 and the path gets 500 - 80 - 12 = 408.
  const QRect kind_rect(inner.right() - kind_width + 1, inner.top(), kind_width, inner.height());
  const QRect path_rect(inner.left(), inner.top(),
                        std::max(1, inner.width() - kind_width - kKindGap), inner.height());
  return {path_rect, kind_rect};
}

// With an advance of 8 and a width of 408, an ASCII path of 50 characters passes the quick test
// (51 * 8 = 408). One of 51 (416) has its real width measured and still counts as one line if that
// fits.
int ScanIssueDelegate::PathHeight(const QString& path, int width, const Measures& measures) const {
  const QFontMetrics& metrics = measures.path_metrics;
  // Most paths fit on one line; only the others are laid out. An ASCII path in a fixed-pitch
  // font that fits with a character to spare needs no shaping to tell.
  if (measures.ascii_advance > 0 &&
      static_cast<double>(path.size() + 1) * measures.ascii_advance <= width && IsAscii(path)) {
    return metrics.height();
  }
  if (metrics.horizontalAdvance(path) <= width) return metrics.height();
  QTextLayout layout(path, measures.path_font);
  layout.setTextOption(PathOption());
  layout.beginLayout();
  double height = 0;
  // Each line needs its width before the next is created, as the width decides how much text it
  // takes.
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    height += line.height();
  }
  layout.endLayout();
  return static_cast<int>(std::ceil(height));
}

QSize ScanIssueDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  const Measures& measures = MeasuresFor(option.font);
  const int width = view_.viewport()->width();
  // Only the widths matter here, so the row's height is passed as 0.
  const RowLayout layout = Layout(QRect(0, 0, width, 0), Kind(index), measures);
  const int path = PathHeight(index.data().toString(), layout.path.width(), measures);
  const int kind = measures.kind_metrics.height();
  return {width, std::max(path, kind) + 2 * kRowMargin};
}

void ScanIssueDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  QStyleOptionViewItem background = option;
  initStyleOption(&background, index);
  // Without the text the style draws just the row's background and state; the path and kind are
  // drawn separately below.
  background.text.clear();
  const QStyle* style = option.widget != nullptr ? option.widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);

  const Measures& measures = MeasuresFor(option.font);
  const QString kind = Kind(index);
  const RowLayout layout = Layout(option.rect, kind, measures);
  const QString path = index.data().toString();
  // Centred vertically, as the kind beside it.
  const int path_height = PathHeight(path, layout.path.width(), measures);
  QRectF path_rect(layout.path);
  // NOLINTNEXTLINE(bugprone-integer-division): centred on a whole pixel.
  path_rect.setTop(path_rect.top() + std::max(0, layout.path.height() - path_height) / 2);
  painter->save();
  painter->setPen(option.palette.color(QPalette::Text));
  painter->setFont(measures.path_font);
  // The current row's editor shows the path itself.
  if (view_.indexWidget(index) == nullptr) painter->drawText(path_rect, path, PathOption());
  painter->setFont(option.font);
  // Set after the path is drawn, so that it dims the kind alone.
  painter->setOpacity(kKindOpacity);
  painter->drawText(layout.kind, Qt::AlignRight | Qt::AlignVCenter, kind);
  painter->restore();
}

QWidget* ScanIssueDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex&) const {
  auto* editor = new WrappedText(true, parent);
  editor->setFont(MeasuresFor(option.font).path_font);
  editor->setTabChangesFocus(true);
  editor->setAutoFillBackground(false);
  return editor;
}

void ScanIssueDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  // The cast relies on createEditor making a WrappedText.
  static_cast<WrappedText*>(editor)->SetText(index.data().toString());
}

void ScanIssueDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const {
  editor->setGeometry(Layout(option.rect, Kind(index), MeasuresFor(option.font)).path);
}

}  // namespace tamsek
