#include "Controls/AppStyle.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QStyleOption>
#include <QTableView>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "Theming/ThemePalette.h"

namespace tamsek {
namespace {

// Hover and press shade a button away from its own lightness, so both show on dark and light.
QColor Shade(const QColor& color, int percent) {
  return color.lightnessF() < 0.5 ? color.lighter(100 + percent) : color.darker(100 + percent);
}

}  // namespace

AppStyle::AppStyle(ThemeResources& resources)
    : QProxyStyle(QStringLiteral("Fusion")), resources_(&resources) {}

AppStyle* AppStyle::Install(ThemeResources& resources) {
  auto* style = new AppStyle(resources);
  QApplication::setStyle(style);
  style->Apply();
  connect(&resources, &ThemeResources::Changed, style, &AppStyle::Apply);
  return style;
}

void AppStyle::Apply() {
  if (resources_.isNull()) return;
  styles_ = BaseStyles::Read(*resources_);
  QApplication::setPalette(ThemePalette(*resources_));
  QApplication::setFont(styles_.WindowFont);
  // The radius, the border and the row height are read while widgets measure and draw: a style
  // change makes each one measure and draw again (item views lay their rows out anew).
  const QList<QWidget*> widgets = QApplication::allWidgets();
  for (QWidget* widget : widgets) {
    QEvent change(QEvent::StyleChange);
    QApplication::sendEvent(widget, &change);
  }
  // A new density shows at once; a new font reaches the widgets through posted events, and the
  // rows are measured again after them.
  MeasureListRows();
  QMetaObject::invokeMethod(this, &AppStyle::MeasureListRows, Qt::QueuedConnection);
}

void AppStyle::MeasureListRows() const {
  // A list's rows take their height from its vertical header's default, which Qt reads from the
  // style only when the header is made; setting it resizes the rows already there.
  const QList<QWidget*> widgets = QApplication::allWidgets();
  for (QWidget* widget : widgets) {
    if (auto* table = qobject_cast<QTableView*>(widget)) {
      QHeaderView* rows = table->verticalHeader();
      rows->setDefaultSectionSize(pixelMetric(PM_HeaderDefaultSectionSizeVertical, nullptr, rows));
    }
  }
}

int AppStyle::RowHeight() const { return static_cast<int>(std::ceil(styles_.RowMinHeight)); }

int AppStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                          const QWidget* widget) const {
  if (metric == PM_HeaderDefaultSectionSizeVertical) {
    // A minimum: rows stay as high as their text needs when that is more. The header measures
    // for the list it belongs to, whose font the rows are drawn in.
    const QWidget* list =
        widget != nullptr && widget->parentWidget() != nullptr ? widget->parentWidget() : widget;
    const int text = list != nullptr ? list->fontMetrics().height() +
                                           2 * QProxyStyle::pixelMetric(PM_FocusFrameVMargin)
                                     : 0;
    return std::max({RowHeight(), text, QProxyStyle::pixelMetric(metric, option, widget)});
  }
  return QProxyStyle::pixelMetric(metric, option, widget);
}

QSize AppStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                 const QWidget* widget) const {
  QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
  if (type == CT_ItemViewItem && qobject_cast<const QTableView*>(widget) != nullptr) {
    result.setHeight(std::max(result.height(), RowHeight()));
  }
  return result;
}

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                             QPainter* painter, const QWidget* widget) const {
  if (element == PE_PanelButtonCommand && option != nullptr && painter != nullptr) {
    DrawButtonPanel(*option, *painter);
    return;
  }
  QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void AppStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                           const QWidget* widget) const {
  const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option);
  if (element == CE_ProgressBarContents && bar != nullptr && painter != nullptr) {
    DrawProgress(*bar, *painter);
    return;
  }
  QProxyStyle::drawControl(element, option, painter, widget);
}

// Fusion shades the done part from a lighter tone of the highlight; the theme's accent is drawn
// as it is.
void AppStyle::DrawProgress(const QStyleOptionProgressBar& bar, QPainter& painter) const {
  const double range = static_cast<double>(bar.maximum) - bar.minimum;
  if (range <= 0) return;
  const double done =
      std::clamp((static_cast<double>(bar.progress) - bar.minimum) / range, 0.0, 1.0);
  QRectF rect(bar.rect);
  const double length = rect.width() * done;
  if (bar.invertedAppearance != (bar.direction == Qt::RightToLeft)) {
    rect.setLeft(rect.right() - length);
  } else {
    rect.setWidth(length);
  }
  painter.fillRect(rect, bar.palette.color(QPalette::Highlight));
}

void AppStyle::DrawButtonPanel(const QStyleOption& option, QPainter& painter) const {
  const bool enabled = (option.state & State_Enabled) != 0;
  const bool pressed = (option.state & (State_Sunken | State_On)) != 0;
  const bool hovered = enabled && (option.state & State_MouseOver) != 0;
  const bool focused = enabled && (option.state & State_HasFocus) != 0;
  const QPalette& palette = option.palette;
  QColor fill = palette.color(QPalette::Button);
  if (pressed) {
    fill = Shade(fill, 35);
  } else if (hovered) {
    fill = Shade(fill, 18);
  }
  const QColor border = focused ? palette.color(QPalette::Highlight) : palette.color(QPalette::Mid);
  const double width = styles_.ButtonBorderWidth;
  const double radius = styles_.ButtonCornerRadius;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(fill);
  if (width > 0) {
    painter.setPen(QPen(border, width));
  } else {
    painter.setPen(Qt::NoPen);
  }
  const QRectF rect = QRectF(option.rect).adjusted(width / 2, width / 2, -width / 2, -width / 2);
  painter.drawRoundedRect(rect, radius, radius);
  painter.restore();
}

}  // namespace tamsek
