/*
 * Draws the part of a cell that belongs to the style and picks the text colour to match, so that a
 * subclass only adds its content on top.
 */
#include "Controls/PanelDelegate.h"

#include <QApplication>
#include <QPainter>

namespace tamsek {

void PanelDelegate::PaintPanel(QPainter& painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
  QStyleOptionViewItem panel = option;
  initStyleOption(&panel, index);
  // Must follow initStyleOption, which fills in the text from the model.
  panel.text.clear();
  const QWidget* widget = option.widget;
  QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &panel, &painter, widget);
}

QColor PanelDelegate::TextColor(const QStyleOptionViewItem& option) {
  const bool selected = (option.state & QStyle::State_Selected) != 0;
  return option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
}

}  // namespace tamsek
