#pragma once

class QTreeView;

namespace tamsek {

// Replaces a tree view's own scrolling to the current item with a gentler one: after the
// selection changes, only the selected item's own row is brought into view (never the subtree
// below an expanded directory), and there is no sideways jump while the item is partly visible.
class TreeViewScrollLock final {
 public:
  TreeViewScrollLock() = delete;

  // Switches the tree's automatic scrolling off, scrolls it by pixels and, on every selection
  // change, posts ScrollSelectionIntoView to run after the pending layout. Call once the tree
  // has its model (a new model brings a new selection model that is not watched).
  static void Attach(QTreeView& tree);

  // Scrolls the smallest distance that shows the selected item's row; nothing when it shows.
  static void ScrollSelectionIntoView(QTreeView& tree);
};

}  // namespace tamsek
