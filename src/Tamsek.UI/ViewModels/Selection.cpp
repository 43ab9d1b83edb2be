#include "ViewModels/Selection.h"

#include <utility>

namespace tamsek {
namespace {

// Runs `select` with `flag` set, and clears it again also when `select` fails.
template <typename Select>
void WithFlagSet(bool& flag, Select select) {
  flag = true;
  try {
    select();
  } catch (...) {
    flag = false;
    throw;
  }
  flag = false;
}

}  // namespace

Selection::Selection(const ScanTree& tree, TreemapViewModel& treemap)
    : tree_(tree), treemap_(treemap) {}

// By value, as SetItem: callers pass members that the change replaces (the history's entries,
// the list's directory, a row of the list).
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void Selection::SetNode(std::shared_ptr<DirectoryNodeViewModel> wrapper) {
  if (wrapper == node_) return;
  node_ = wrapper;
  Q_EMIT NodeChanged();
  if (syncing_) {
    treemap_.SetHighlightedNode(wrapper ? &wrapper->Node() : nullptr);
    return;
  }
  treemap_.SetCurrentRoot(wrapper);
  treemap_.SetHighlightedNode(nullptr);
  SetItem(wrapper);
  PushHistory(wrapper);
  Q_EMIT ListRootChosen(wrapper);
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): see SetNode.
void Selection::SetItem(std::shared_ptr<const ISelectableItem> item) {
  if (item == item_) return;
  item_ = item;
  Q_EMIT ItemChanged();
  SyncListDirectory(item);
}

bool Selection::ItemIsFile() const { return item_ && item_->IsListRow() && !item_->IsDirectory(); }

bool Selection::ItemIsNode() const {
  return node_ && item_.get() == static_cast<const ISelectableItem*>(node_.get());
}

void Selection::PushHistory(std::shared_ptr<DirectoryNodeViewModel> wrapper) {
  if (!navigating_) history_.Push(std::move(wrapper));
}

void Selection::Navigate(int32_t step) {
  // Entries of deleted directories are passed over.
  std::shared_ptr<DirectoryNodeViewModel> entry = history_.Step(
      step,
      [this](const DirectoryNodeViewModel& wrapper) { return tree_.Contains(wrapper.Node()); });
  if (!entry) return;
  WithFlagSet(navigating_, [this, &entry] { SetNode(std::move(entry)); });
}

void Selection::SyncListDirectory(const std::shared_ptr<const ISelectableItem>& item) {
  if (syncing_) return;
  if (!item || !item->IsListRow() || item->Directory() == nullptr) return;
  std::shared_ptr<DirectoryNodeViewModel> wrapper = tree_.FindWrapper(item->Directory(), true);
  if (!wrapper) return;
  WithFlagSet(syncing_, [this, &wrapper] { SetNode(std::move(wrapper)); });
}

void Selection::SelectDirectory(DirectoryNode* node, bool expand) {
  if (auto wrapper = tree_.FindWrapper(node, expand)) SetNode(std::move(wrapper));
}

void Selection::SelectParent() {
  if (!node_) return;
  DirectoryNode* parent = node_->Node().Parent();
  if (parent != nullptr) SelectDirectory(parent, true);
}

void Selection::ForgetDeleted(bool was_node,
                              const std::shared_ptr<DirectoryNodeViewModel>& list_root) {
  DirectoryNode* parent = was_node && node_ ? node_->Node().Parent() : nullptr;
  if (parent != nullptr) {
    SetNode(tree_.FindWrapper(parent, false));
    return;
  }
  // A directory row of the list selected its tree directory, which is gone now: the tree goes
  // back to the directory the list shows.
  if (node_ && list_root && !tree_.Contains(node_->Node()) && tree_.Contains(list_root->Node())) {
    SetNode(list_root);
  }
  SetItem(nullptr);
}

}  // namespace tamsek
