/*
 * Keeps the selected row of a tree view in sight with as little scrolling as possible. Attach sets
 * the view up and watches its selection; each change posts a zero-delay timer call that reaches
 * ScrollSelectionIntoView, which works on the scroll bars directly. No state is kept between
 * calls, so each one measures the row afresh.
 */
#include "Controls/TreeViewScrollLock.h"

#include <QItemSelectionModel>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

namespace tamsek {

void TreeViewScrollLock::Attach(QTreeView& tree) {
  tree.setAutoScroll(false);
  tree.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  tree.setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  QItemSelectionModel* selection = tree.selectionModel();
  // A view without a model has no selection model; the scroll settings above still apply, but
  // nothing is watched.
  if (selection == nullptr) return;
  QObject::connect(selection, &QItemSelectionModel::selectionChanged, &tree, [&tree] {
    // Queued, so that it runs after the layout of a just expanded path.
    QTimer::singleShot(0, &tree, [tree_guard = QPointer<QTreeView>(&tree)] {
      if (tree_guard) ScrollSelectionIntoView(*tree_guard);
    });
  });
}

void TreeViewScrollLock::ScrollSelectionIntoView(QTreeView& tree) {
  const QItemSelectionModel* selection = tree.selectionModel();
  if (selection == nullptr) return;
  const QModelIndexList selected = selection->selectedIndexes();
  if (selected.isEmpty()) return;
  // The item's own row, in viewport coordinates; the rows of its children are rows of their own.
  const QRect row = tree.visualRect(selected.front());
  // An item hidden under a collapsed parent has no rectangle, so there is nothing to scroll to.
  if (!row.isValid()) return;

  QScrollBar& vertical = *tree.verticalScrollBar();
  QScrollBar& horizontal = *tree.horizontalScrollBar();
  const int x = row.x();
  const int y = row.y();
  const int viewport_width = tree.viewport()->width();
  const int viewport_height = tree.viewport()->height();

  int new_y = vertical.value();
  if (y < 0) {
    new_y = vertical.value() + y;
  } else if (y + row.height() > viewport_height) {
    // Aligns the row's bottom with the viewport's: at value 100, a row at y 390 of height 20 in a
    // 400 pixel viewport gives 110.
    new_y = vertical.value() + y + row.height() - viewport_height;
  }
  int new_x = horizontal.value();
  // Sideways, the view moves only when the row lies wholly outside, and then its left edge goes to
  // the viewport's left edge.
  if (x >= viewport_width || x + row.width() <= 0) new_x = std::max(0, horizontal.value() + x);

  if (new_x != horizontal.value()) horizontal.setValue(new_x);
  if (new_y != vertical.value()) vertical.setValue(new_y);
}

}  // namespace tamsek
