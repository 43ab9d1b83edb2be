// Selection, navigation history, the list view with its persisted sort, the pane layout and the
// settings persistence.
#include <utility>

#include "ViewModels/MainWindowViewModel.h"

namespace tamsek {
void MainWindowViewModel::SetRootNode(std::shared_ptr<DirectoryNode> node) {
  if (node == root_node_) return;
  if (root_node_) root_node_->UnsubscribeUpdated(root_subscription_);
  root_node_ = std::move(node);
  OnPropertyChanged(Property::kRootNode);
  if (root_node_) {
    root_subscription_ =
        root_node_->SubscribeUpdated([this](DirectoryNode& changed) { OnRootUpdated(changed); });
  }
  scan_.MarkRefreshPending();
}

void MainWindowViewModel::SetRootNodeViewModel(std::shared_ptr<DirectoryNodeViewModel> wrapper) {
  if (!SetField(root_node_view_model_, std::move(wrapper), Property::kRootNodeViewModel)) return;
  tree_model_->SetRoots(RootNodes());
  OnPropertyChanged(Property::kRootNodes);
}

DirectoryNodeViewModelList MainWindowViewModel::RootNodes() const {
  if (!root_node_view_model_) return {};
  return {root_node_view_model_};
}

// By value, as SetSelectedItem: callers pass members that the change replaces (history_,
// list_root_, a row of the list).
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void MainWindowViewModel::SetSelectedNode(std::shared_ptr<DirectoryNodeViewModel> wrapper) {
  if (!SetField(selected_node_, wrapper, Property::kSelectedNode)) return;
  commands_.Up.RaiseCanExecuteChanged();
  if (syncing_selection_) {
    treemap_->SetHighlightedNode(wrapper ? &wrapper->Node() : nullptr);
    return;
  }
  treemap_->SetCurrentRoot(wrapper);
  treemap_->SetHighlightedNode(nullptr);
  SetSelectedItem(wrapper);
  PushHistory(wrapper);
  SetListRoot(wrapper);
}

void MainWindowViewModel::SetListRoot(std::shared_ptr<DirectoryNodeViewModel> wrapper) {
  if (!list_.SetRoot(std::move(wrapper))) return;
  OnPropertyChanged(Property::kListRoot);
  RebuildListRowsView();
}

void MainWindowViewModel::RebuildListRowsView() {
  list_rebuild_wanted_ = false;
  // A row of the directory the list shows stays selected in the new build, if its item is left.
  const std::shared_ptr<const ListRowViewModel> selected_row = list_.RowOfRoot(selected_item_);
  // The previous view stays alive until every receiver of the notification has the new one.
  const std::shared_ptr<ListRowsSortProxy> previous = list_.Rebuild();
  OnPropertyChanged(Property::kListRowsView);
  if (selected_row) SetSelectedItem(list_.RowShowingSameItem(*selected_row));
}

void MainWindowViewModel::OnListSortDescriptionsChanged() {
  ListPane::Sort sort = list_.CurrentSort();
  if (sort.Column == settings_.ListSortColumn && sort.Descending == settings_.ListSortDescending) {
    return;
  }
  UserConfig changed = settings_;
  changed.ListSortColumn = std::move(sort.Column);
  changed.ListSortDescending = sort.Descending;
  settings_ = std::move(changed);
  SaveConfig();
}

void MainWindowViewModel::PushHistory(std::shared_ptr<DirectoryNodeViewModel> wrapper) {
  if (!navigating_) history_.Push(std::move(wrapper));
}

bool MainWindowViewModel::IsInCurrentTree(const DirectoryNode& node) const {
  const DirectoryNode* at = &node;
  for (; at->Parent() != nullptr; at = at->Parent()) {
    if (at->IsDetached()) return false;
  }
  return at == root_node_.get();
}

void MainWindowViewModel::Navigate(int32_t step) {
  // Entries of deleted directories are passed over.
  std::shared_ptr<DirectoryNodeViewModel> entry = history_.Step(
      step,
      [this](const DirectoryNodeViewModel& wrapper) { return IsInCurrentTree(wrapper.Node()); });
  if (!entry) return;
  navigating_ = true;
  try {
    SetSelectedNode(std::move(entry));
  } catch (...) {
    navigating_ = false;
    throw;
  }
  navigating_ = false;
}

void MainWindowViewModel::NavigateBack() { Navigate(-1); }

void MainWindowViewModel::NavigateForward() { Navigate(+1); }

// NOLINTNEXTLINE(performance-unnecessary-value-param): see SetSelectedNode.
void MainWindowViewModel::SetSelectedItem(std::shared_ptr<const ISelectableItem> item) {
  if (!SetField(selected_item_, item, Property::kSelectedItem)) return;
  commands_.RaiseSelectionStates();
  OnPropertyChanged(Property::kSelectedItemIsFile);
  SyncListDirectorySelection(item);
}

bool MainWindowViewModel::SelectedItemIsFile() const {
  return selected_item_ && selected_item_->IsListRow() && !selected_item_->IsDirectory();
}

void MainWindowViewModel::SyncListDirectorySelection(
    const std::shared_ptr<const ISelectableItem>& item) {
  if (syncing_selection_) return;
  if (!item || !item->IsListRow() || item->Directory() == nullptr) return;
  std::shared_ptr<DirectoryNodeViewModel> wrapper = FindWrapperByPath(item->Directory(), true);
  if (!wrapper) return;
  syncing_selection_ = true;
  try {
    SetSelectedNode(std::move(wrapper));
  } catch (...) {
    syncing_selection_ = false;
    throw;
  }
  syncing_selection_ = false;
}

void MainWindowViewModel::SetSelectionFromTreemap(DirectoryNode* node) {
  if (auto wrapper = FindWrapperByPath(node, false)) SetSelectedNode(std::move(wrapper));
}

void MainWindowViewModel::SetPaneFlag(Pane pane, bool visible, const QString& name) {
  if (!panes_.SetVisible(pane, visible)) return;
  OnPropertyChanged(name);
  PersistConfig();
  RaisePaneLayoutChanged();
}

void MainWindowViewModel::SetTreePaneVisible(bool visible) {
  SetPaneFlag(Pane::Tree, visible, Property::kTreePaneVisible);
}

void MainWindowViewModel::SetMiddlePaneVisible(bool visible) {
  SetPaneFlag(Pane::Middle, visible, Property::kMiddlePaneVisible);
}

void MainWindowViewModel::SetListPaneVisible(bool visible) {
  SetPaneFlag(Pane::List, visible, Property::kListPaneVisible);
}

void MainWindowViewModel::SetFreeSpaceVisible(bool visible) {
  if (!panes_.SetFreeSpaceVisible(visible)) return;
  OnPropertyChanged(Property::kFreeSpaceVisible);
  PersistConfig();
  PushFreeSpaceToTreemap();
}

void MainWindowViewModel::RaisePaneLayoutChanged() {
  for (const QString* name :
       {&Property::kTreeColumnWidth, &Property::kTreeSplitterVisible, &Property::kTreeSplitterWidth,
        &Property::kMiddleColumnWidth, &Property::kListSplitterVisible,
        &Property::kListSplitterWidth, &Property::kListColumnWidth, &Property::kListPaneColumn}) {
    OnPropertyChanged(*name);
  }
}

// The grid already has the width: nothing is notified.
void MainWindowViewModel::NotifyTreePaneWidthChanged(double width) {
  if (panes_.TakeTreePaneWidth(width)) PersistConfig();
}

void MainWindowViewModel::NotifyListPaneWidthChanged(double width) {
  if (panes_.TakeListPaneWidth(width)) PersistConfig();
}

void MainWindowViewModel::PersistConfig() {
  settings_ = panes_.AppliedTo(settings_);
  SaveConfig();
}

void MainWindowViewModel::SaveConfig() {
  if (!save_enabled_) return;
  settings_.Save(settings_path_.value_or(UserConfig::DefaultConfigPath()));
}

}  // namespace tamsek
