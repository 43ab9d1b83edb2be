#include "Controls/ListRowDelegate.h"

#include <QPainter>

#include "Controls/ProportionBar.h"
#include "Controls/ThemeLook.h"
#include "Theming/ThemeKeys.h"
#include "Theming/ThemeResources.h"
#include "ViewModels/ListRowsModel.h"

namespace tamsek {
namespace {

const QString kWarning = QStringLiteral("⚠");
constexpr int kMargin = 4;
constexpr int kNameSpacing = 4;
constexpr int kBarGap = 6;
constexpr int kBarHeight = 14;

}  // namespace

ListRowDelegate::ListRowDelegate(const ThemeResources& resources, QObject* parent)
    : PanelDelegate(parent), resources_(resources) {}

void ListRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
  const int column = index.column();
  if (column != ListRowsModel::kNameColumn && column != ListRowsModel::kPercentColumn) {
    QStyleOptionViewItem text = option;
    text.rect.adjust(kMargin, 0, -kMargin, 0);
    QStyledItemDelegate::paint(painter, text, index);
    return;
  }
  PaintPanel(*painter, option, index);
  // PaintName and PaintPercent change the pen, and the font is set here; the view uses the same
  // painter for further cells, so its state must be put back.
  painter->save();
  painter->setFont(option.font);
  if (column == ListRowsModel::kNameColumn) {
    PaintName(*painter, option, index);
  } else {
    PaintPercent(*painter, option, index);
  }
  painter->restore();
}

void ListRowDelegate::PaintName(QPainter& painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  QRect cell = option.rect.adjusted(kMargin, 0, -kMargin, 0);
  if (index.data(ListRowsModel::HasIssuesRole).toBool()) {
    painter.setPen(ThemeBrushColor(resources_, ThemeKeys::kBrushTextWarning));
    painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, kWarning);
    cell.setLeft(cell.left() + option.fontMetrics.horizontalAdvance(kWarning) + kNameSpacing);
  }
  painter.setPen(TextColor(option));
  const QString name = index.data(Qt::DisplayRole).toString();
  painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter,
                   option.fontMetrics.elidedText(name, Qt::ElideRight, cell.width()));
}

void ListRowDelegate::PaintPercent(QPainter& painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
  const QRect cell = option.rect.adjusted(kMargin, 0, -kMargin, 0);
  const QString text = index.data(Qt::DisplayRole).toString();
  const int text_width = option.fontMetrics.horizontalAdvance(text);
  const QRectF bar(cell.left(), cell.center().y() + 1 - kBarHeight / 2.0,
                   std::max(0, cell.width() - text_width - kBarGap), kBarHeight);
  ProportionBar::Paint(painter, bar, index.data(ListRowsModel::PercentRole).toDouble(),
                       ThemeBrushColor(resources_, ThemeKeys::kBrushAccent),
                       ThemeBrushColor(resources_, ThemeKeys::kBrushProportionTrack));
  painter.setPen(ThemeBrushColor(resources_, ThemeKeys::kBrushTextMuted));
  painter.drawText(cell, Qt::AlignRight | Qt::AlignVCenter, text);
}

QSize ListRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  // Makes up for the margins that painting takes off both sides, 8 pixels in all.
  size.rwidth() += 2 * kMargin;
  return size;
}

}  // namespace tamsek
