#include "ViewModels/ScanTree.h"

#include <utility>

namespace tamsek {

ScanTree::ScanTree(DirectoryNode::UpdatedHandler on_updated) : on_updated_(std::move(on_updated)) {}

ScanTree::~ScanTree() {
  if (root_node_) root_node_->UnsubscribeUpdated(subscription_);
}

bool ScanTree::SetRootNode(std::shared_ptr<DirectoryNode> node) {
  if (node == root_node_) return false;
  if (root_node_) root_node_->UnsubscribeUpdated(subscription_);
  root_node_ = std::move(node);
  if (root_node_) subscription_ = root_node_->SubscribeUpdated(on_updated_);
  return true;
}

bool ScanTree::SetRootWrapper(std::shared_ptr<DirectoryNodeViewModel> wrapper) {
  if (wrapper == root_wrapper_) return false;
  root_wrapper_ = std::move(wrapper);
  model_.SetRoots(Tops());
  return true;
}

DirectoryNodeViewModelList ScanTree::Tops() const {
  if (!root_wrapper_) return {};
  return {root_wrapper_};
}

bool ScanTree::Contains(const DirectoryNode& node) const {
  const DirectoryNode* at = &node;
  for (; at->Parent() != nullptr; at = at->Parent()) {
    if (at->IsDetached()) return false;
  }
  return at == root_node_.get();
}

}  // namespace tamsek
