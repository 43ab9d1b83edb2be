#pragma once

#include <QStyledItemDelegate>

namespace tamsek {

// A delegate that draws its cells' content itself over the style's usual cell background
// (selection, hover, focus), which PaintPanel draws.
class PanelDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  // The cell's background as the style draws it for `index`, without its text.
  void PaintPanel(QPainter& painter, const QStyleOptionViewItem& option,
                  const QModelIndex& index) const;
  // The text colour for the cell's state.
  static QColor TextColor(const QStyleOptionViewItem& option);
};

}  // namespace tamsek
