#pragma once

#include <QIcon>
#include <QMargins>
#include <QToolButton>

namespace tamsek {

// A toolbar button: an icon and, if it has one, a label beside it, 6 pixels apart and centred,
// inside the given padding. Checkable ones serve as the pane and free-space toggles; one that is
// on is filled with a colour of its own and draws its content in an ink that reads on it. An
// outlined swatch may stand in for the icon.
class ToolbarButton final : public QToolButton {
  Q_OBJECT

 public:
  static constexpr int kSpacing = 6;

  explicit ToolbarButton(QWidget* parent = nullptr);

  void SetPadding(const QMargins& padding);
  // The icon drawn at `size`; a null icon draws none.
  void SetGlyph(const QIcon& icon, QSize size);
  // An outlined square of `size` in `color` in place of the icon (the free-space swatch).
  void SetSwatch(QSize size, const QColor& color);
  // How a checked toggle is drawn: `fill` behind its content, its label and swatch in `ink` (its
  // icon's On state should be drawn in it too). Unset: the palette's highlight colours.
  void SetCheckedColors(const QColor& fill, const QColor& ink);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QSize GlyphSize() const;

  QMargins padding_;
  QIcon glyph_;
  QSize glyph_size_;
  QColor swatch_color_;
  QColor checked_fill_;
  QColor checked_ink_;
};

}  // namespace tamsek
