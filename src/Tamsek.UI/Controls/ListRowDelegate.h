#pragma once

#include "Controls/PanelDelegate.h"

namespace tamsek {

class ThemeResources;

// Paints the list's Name cells ("⚠" in the warning colour before a directory with issues of its
// own, then the name) and its "%" cells (a proportion bar in the accent colour over the track
// colour, then the percentage in the muted colour), both with 4 pixels on either side; other
// columns as plain text. No widget per row.
class ListRowDelegate final : public PanelDelegate {
  Q_OBJECT

 public:
  explicit ListRowDelegate(const ThemeResources& resources, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  void PaintName(QPainter& painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const;
  void PaintPercent(QPainter& painter, const QStyleOptionViewItem& option,
                    const QModelIndex& index) const;

  const ThemeResources& resources_;
};

}  // namespace tamsek
