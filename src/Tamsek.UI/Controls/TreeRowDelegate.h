#pragma once

#include "Controls/PanelDelegate.h"

namespace tamsek {

class ThemeResources;

// Paints a row of the directory tree: "⚠" in the warning colour when the directory has issues of
// its own (with a tool tip), the name in the monospaced theme font and the total in the muted
// colour, 6 pixels apart. Rows are at least the theme's tree-item height, 32 before a theme has
// been applied.
class TreeRowDelegate final : public PanelDelegate {
  Q_OBJECT

 public:
  static constexpr double kFallbackRowHeight = 32;
  static constexpr char16_t kIssuesToolTip[] = u"Some children couldn't be read";

  explicit TreeRowDelegate(const ThemeResources& resources, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

 private:
  struct Parts;
  Parts Measure(const QStyleOptionViewItem& option, const QModelIndex& index) const;

  const ThemeResources& resources_;
};

}  // namespace tamsek
