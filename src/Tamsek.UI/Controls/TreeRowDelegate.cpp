#include "Controls/TreeRowDelegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "Controls/ThemeLook.h"
#include "Theming/ThemeKeys.h"
#include "Theming/ThemeResources.h"
#include "ViewModels/DirectoryTreeModel.h"

namespace tamsek {
namespace {

const QString kWarning = QStringLiteral("⚠");
constexpr int kSpacing = 6;
constexpr int kLeftMargin = 2;

}  // namespace

// Where the row's three texts go, left to right, from the cell's left edge.
struct TreeRowDelegate::Parts {
  QFont mono;
  QString name;
  QString total;
  bool has_issues = false;
  int warning_width = 0;
  int name_width = 0;
  int total_width = 0;

  int Width() const {
    // Must add up the same steps that paint takes. With a sign of 14, a name of 50 and a total of
    // 30 it gives 2 + 14 + 6 + 50 + 6 + 30 = 108, or 88 without issues.
    return kLeftMargin + (has_issues ? warning_width + kSpacing : 0) + name_width + kSpacing +
           total_width;
  }
};

TreeRowDelegate::TreeRowDelegate(const ThemeResources& resources, QObject* parent)
    : PanelDelegate(parent), resources_(resources) {}

TreeRowDelegate::Parts TreeRowDelegate::Measure(const QStyleOptionViewItem& option,
                                                const QModelIndex& index) const {
  Parts parts;
  parts.mono = option.font;
  const QStringList families = ThemeFontFamilies(resources_, ThemeKeys::kFontMono);
  if (!families.isEmpty()) parts.mono.setFamilies(families);
  parts.name = index.data(Qt::DisplayRole).toString();
  parts.total = index.data(DirectoryTreeModel::TotalBytesFormattedRole).toString();
  parts.has_issues = index.data(DirectoryTreeModel::HasIssuesRole).toBool();
  const QFontMetrics ui(option.font);
  parts.warning_width = ui.horizontalAdvance(kWarning);
  parts.name_width = QFontMetrics(parts.mono).horizontalAdvance(parts.name);
  parts.total_width = ui.horizontalAdvance(parts.total);
  return parts;
}

void TreeRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
  PaintPanel(*painter, option, index);

  const Parts parts = Measure(option, index);
  const QColor text = TextColor(option);
  QRect cell = option.rect.adjusted(kLeftMargin, 0, 0, 0);
  painter->save();
  painter->setFont(option.font);
  if (parts.has_issues) {
    painter->setPen(ThemeBrushColor(resources_, ThemeKeys::kBrushTextWarning));
    painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, kWarning);
    cell.setLeft(cell.left() + parts.warning_width + kSpacing);
  }
  painter->setFont(parts.mono);
  painter->setPen(text);
  painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, parts.name);
  cell.setLeft(cell.left() + parts.name_width + kSpacing);
  painter->setFont(option.font);
  painter->setPen(ThemeBrushColor(resources_, ThemeKeys::kBrushTextMuted));
  painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, parts.total);
  painter->restore();
}

QSize TreeRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  const Parts parts = Measure(option, index);
  const double minimum =
      ThemeNumber(resources_, ThemeKeys::kTreeViewItemMinHeight, kFallbackRowHeight);
  const int height =
      std::max({static_cast<int>(std::ceil(minimum)), QFontMetrics(option.font).height(),
                QFontMetrics(parts.mono).height()});
  return {parts.Width(), height};
}

bool TreeRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                const QStyleOptionViewItem& option, const QModelIndex& index) {
  // Other kinds of help event keep the base class's handling.
  if (event->type() != QEvent::ToolTip)
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  const Parts parts = Measure(option, index);
  // Covers the sign's width over the full row height, starting at the same margin as in paint.
  const QRect warning(option.rect.left() + kLeftMargin, option.rect.top(), parts.warning_width,
                      option.rect.height());
  if (parts.has_issues && warning.contains(event->pos())) {
    QToolTip::showText(event->globalPos(), QString::fromUtf16(kIssuesToolTip), view);
  } else {
    // Takes away a tip still showing from another row or from the sign once the mouse is
    // elsewhere.
    QToolTip::hideText();
  }
  // Tool tip events count as handled even when no tip is shown.
  return true;
}

}  // namespace tamsek
