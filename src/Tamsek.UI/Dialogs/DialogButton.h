#pragma once

#include <QMarginsF>
#include <QPushButton>

namespace tamsek {

// A push button whose size is its text plus a padding from the theme plus its border, so that
// a density change resizes it. It draws as every other button of the style.
class DialogButton final : public QPushButton {
  Q_OBJECT

 public:
  explicit DialogButton(const QString& text, QWidget* parent = nullptr);

  const QMarginsF& Padding() const { return padding_; }
  void SetPadding(const QMarginsF& padding, double border_width);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 private:
  QMarginsF padding_{14, 6, 14, 6};
  double border_width_ = 1;
};

}  // namespace tamsek
