#pragma once

#include <QObject>
#include <cstdint>
#include <memory>

#include "Services/ISelectableItem.h"
#include "ViewModels/DirectoryNodeViewModel.h"
#include "ViewModels/NavigationHistory.h"
#include "ViewModels/ScanTree.h"
#include "ViewModels/TreemapViewModel.h"
#include "model/DirectoryNode.h"

namespace tamsek {

// The one selection the tree, the treemap, the list and the item commands share: the directory
// selected in the tree, which is also the treemap's root, a history entry and the list's
// directory, and the item the commands act on (that directory, or a row of the list). Selecting
// a directory row selects its directory in the tree and highlights it in the treemap, leaving
// the list, the treemap's root and the history as they are.
//
// Its owner hears of each change as it happens, to notify it, and shows the directory chosen
// for the list. UI thread only.
class Selection final : public QObject {
  Q_OBJECT

 public:
  Selection(const ScanTree& tree, TreemapViewModel& treemap);

  const std::shared_ptr<DirectoryNodeViewModel>& Node() const { return node_; }
  void SetNode(std::shared_ptr<DirectoryNodeViewModel> wrapper);
  const std::shared_ptr<const ISelectableItem>& Item() const { return item_; }
  void SetItem(std::shared_ptr<const ISelectableItem> item);
  // The item is a file row of the list.
  bool ItemIsFile() const;
  // The item is the selected tree directory itself.
  bool ItemIsNode() const;

  const NavigationHistory& History() const { return history_; }
  // A new tree: the next selection is the first entry.
  void ClearHistory() { history_.Clear(); }
  // Adds `wrapper` to the history, unless back or forward is selecting it.
  void PushHistory(std::shared_ptr<DirectoryNodeViewModel> wrapper);
  // Selects the entry `step` entries away (-1 back, +1 forward), if there is one.
  void Navigate(int32_t step);

  // When `item` is a directory row of the list: selects that directory in the tree, expanding
  // its ancestors there.
  void SyncListDirectory(const std::shared_ptr<const ISelectableItem>& item);
  // Selects the wrapper of `node` when the tree has one.
  void SelectDirectory(DirectoryNode* node, bool expand);
  // Selects the selected directory's parent, expanding its ancestors.
  void SelectParent();
  // After the item was deleted: the tree selects the parent when the item was the selected tree
  // directory (`was_node`), otherwise the item is cleared.
  void ForgetDeleted(bool was_node, const std::shared_ptr<DirectoryNodeViewModel>& list_root);

 Q_SIGNALS:
  void NodeChanged();
  void ItemChanged();
  // The list is to show `wrapper`.
  void ListRootChosen(const std::shared_ptr<DirectoryNodeViewModel>& wrapper);

 private:
  const ScanTree& tree_;
  TreemapViewModel& treemap_;
  std::shared_ptr<DirectoryNodeViewModel> node_;
  std::shared_ptr<const ISelectableItem> item_;
  NavigationHistory history_;
  // Set while back or forward selects an entry.
  bool navigating_ = false;
  // Set while a directory row of the list selects its tree directory.
  bool syncing_ = false;
};

}  // namespace tamsek
