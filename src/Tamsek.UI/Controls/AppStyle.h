#pragma once

#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionProgressBar>

#include "Theming/BaseStyles.h"
#include "Theming/ThemeResources.h"

namespace tamsek {

// The program-wide look: Qt's Fusion style with the theme's palette (dark or light as the
// resources ask), the window font, the buttons' corner radius and border width, and the list
// cells' minimum height; a progress bar's done part is drawn flat in its palette's highlight. Every
// ThemeResources::Changed reads them again and restyles the open widgets in place, so an applied
// theme or density shows at once without re-creating anything.
class AppStyle final : public QProxyStyle {
  Q_OBJECT

 public:
  // Installs the style on the running QApplication (which owns it), applies the resources and
  // follows their changes. `resources` must outlive the application's style.
  static AppStyle* Install(ThemeResources& resources);

  const BaseStyles& Styles() const { return styles_; }

  // Reads the resources again and restyles every widget.
  void Apply();

  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override;
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget = nullptr) const override;

 private:
  explicit AppStyle(ThemeResources& resources);

  void DrawButtonPanel(const QStyleOption& option, QPainter& painter) const;
  void DrawProgress(const QStyleOptionProgressBar& bar, QPainter& painter) const;
  int RowHeight() const;
  void MeasureListRows() const;

  QPointer<ThemeResources> resources_;
  BaseStyles styles_;
};

}  // namespace tamsek
