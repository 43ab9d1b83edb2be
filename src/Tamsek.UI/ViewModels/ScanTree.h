#pragma once

#include <memory>

#include "ViewModels/DirectoryNodeViewModel.h"
#include "ViewModels/DirectoryTreeModel.h"
#include "model/DirectoryNode.h"

namespace tamsek {

// The tree of the current scan as the views see it: the root node, whose every change reaches
// the owner's handler (on scan workers), the root's wrapper and the tree pane's item model over
// it. UI thread, except the handler.
class ScanTree {
 public:
  explicit ScanTree(DirectoryNode::UpdatedHandler on_updated);
  // A scan still running no longer reaches the handler.
  ~ScanTree();
  ScanTree(const ScanTree&) = delete;
  ScanTree& operator=(const ScanTree&) = delete;

  DirectoryNode* RootNode() const { return root_node_.get(); }
  // Moves the handler to the new root's updates; answers whether the root changed.
  bool SetRootNode(std::shared_ptr<DirectoryNode> node);
  const std::shared_ptr<DirectoryNodeViewModel>& RootWrapper() const { return root_wrapper_; }
  // Shows the new wrapper in the item model; answers whether the wrapper changed.
  bool SetRootWrapper(std::shared_ptr<DirectoryNodeViewModel> wrapper);
  // The top items: empty, or the root's wrapper; a new list on every call.
  DirectoryNodeViewModelList Tops() const;
  DirectoryTreeModel& Model() { return model_; }

  // The wrapper of `node` below the root's wrapper (DirectoryNodeViewModel::FindWrapper).
  std::shared_ptr<DirectoryNodeViewModel> FindWrapper(DirectoryNode* node, bool expand) const {
    return DirectoryNodeViewModel::FindWrapper(root_wrapper_, node, expand);
  }
  // Whether `node` is part of this tree: none of its ancestors (nor itself) was deleted.
  bool Contains(const DirectoryNode& node) const;

 private:
  DirectoryNode::UpdatedHandler on_updated_;
  std::shared_ptr<DirectoryNode> root_node_;
  DirectoryNode::SubscriptionId subscription_ = 0;
  std::shared_ptr<DirectoryNodeViewModel> root_wrapper_;
  DirectoryTreeModel model_;
};

}  // namespace tamsek
