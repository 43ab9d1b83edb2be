#pragma once

#include <QLabel>
#include <QString>

namespace tamsek {

// A one-line path that gives way to its neighbours: it asks for its whole width but accepts
// less, then shows the path cut in the middle with "…" (both ends of a path say the most) and
// keeps the whole path in its tool tip.
class ElidedPathText final : public QLabel {
  Q_OBJECT

 public:
  explicit ElidedPathText(const QString& path, QWidget* parent = nullptr);

  // The text as drawn at the current width.
  QString ShownText() const;

  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace tamsek
