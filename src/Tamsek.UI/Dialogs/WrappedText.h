#pragma once

#include <QString>
#include <QTextEdit>

namespace tamsek {

// A read-only text that wraps at word boundaries, and inside a word too long for a line (a
// path, a name without spaces), and asks the layout for the height its text needs at the width
// it gets. Optionally selectable with mouse and keyboard so the user can copy parts of it.
//
// Its paragraph direction is left to right whatever the text begins with, so a name starting
// with right-to-left characters does not flip the sentence around it.
class WrappedText final : public QTextEdit {
  Q_OBJECT

 public:
  explicit WrappedText(bool selectable = false, QWidget* parent = nullptr);

  QString Text() const { return toPlainText(); }
  void SetText(const QString& text);

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Relayout();

  mutable int cached_width_ = -1;
  mutable int cached_height_ = 0;
};

}  // namespace tamsek
