// Selection, navigation history, the list view with its persisted sort, the pane layout and the
// settings persistence.
#include <cmath>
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
  refresh_pending_.store(true, std::memory_order_release);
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
  up_command_->RaiseCanExecuteChanged();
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
  if (wrapper == list_root_) return;
  QObject::disconnect(list_root_connection_);
  list_root_ = std::move(wrapper);
  if (list_root_) {
    list_root_connection_ = connect(list_root_.get(), &ViewModelBase::PropertyChanged, this,
                                    &MainWindowViewModel::OnListRootPropertyChanged);
  }
  OnPropertyChanged(Property::kListRoot);
  RebuildListRowsView();
}

void MainWindowViewModel::OnListRootPropertyChanged(const QString& property_name) {
  if (property_name == DirectoryNodeViewModel::Property::kListRows) RebuildListRowsView();
}

void MainWindowViewModel::RebuildListRowsView() {
  list_rebuild_wanted_ = false;
  // A row of the directory the list shows stays selected in the new build, if its item is left.
  std::shared_ptr<const ListRowViewModel> selected_row =
      std::dynamic_pointer_cast<const ListRowViewModel>(selected_item_);
  if (selected_row && (!list_root_ || &selected_row->Parent() != &list_root_->Node())) {
    selected_row.reset();
  }
  QObject::disconnect(list_sort_connection_);
  std::shared_ptr<ListRowsSortProxy> view;
  if (list_root_) {
    view = std::make_shared<ListRowsSortProxy>(list_root_->ListRows());
    // The persisted sort goes on before the handler listens, so a rebuild never saves.
    if (settings_.ListSortColumn) {
      view->ApplySort(settings_.ListSortColumn, settings_.ListSortDescending);
    }
    list_sort_connection_ = connect(view.get(), &ListRowsSortProxy::SortDescriptionsChanged, this,
                                    &MainWindowViewModel::OnListSortDescriptionsChanged);
  }
  // The previous view stays alive until every receiver of the notification has the new one.
  const std::shared_ptr<ListRowsSortProxy> previous = std::exchange(list_rows_view_, view);
  OnPropertyChanged(Property::kListRowsView);
  if (selected_row) SetSelectedItem(RowShowingSameItem(*selected_row));
}

std::shared_ptr<const ListRowViewModel> MainWindowViewModel::RowShowingSameItem(
    const ListRowViewModel& row) const {
  if (!list_rows_view_) return nullptr;
  const ListRowList& rows = list_rows_view_->Rows().Rows();
  for (size_t index = 0; index < rows.size(); ++index) {
    const ListRowValues values = rows.Values(index);
    const bool same = row.IsDirectory() ? values.node == row.Node()
                                        : !values.is_directory && values.name == row.Name();
    if (same) return rows[index];
  }
  return nullptr;
}

void MainWindowViewModel::OnListSortDescriptionsChanged() {
  std::optional<QString> column;
  bool descending = UserConfig::Default().ListSortDescending;
  if (list_rows_view_) {
    if (std::optional<QString> member = list_rows_view_->SortMember()) {
      column = std::move(member);
      descending = list_rows_view_->SortDescending();
    }
  }
  if (column == settings_.ListSortColumn && descending == settings_.ListSortDescending) return;
  UserConfig changed = settings_;
  changed.ListSortColumn = std::move(column);
  changed.ListSortDescending = descending;
  settings_ = std::move(changed);
  SaveConfig();
}

void MainWindowViewModel::PushHistory(std::shared_ptr<DirectoryNodeViewModel> wrapper) {
  if (navigating_ || !wrapper) return;
  if (history_index_ >= 0 && history_[static_cast<size_t>(history_index_)] == wrapper) return;
  if (history_index_ < static_cast<int32_t>(history_.size()) - 1) {
    history_.erase(history_.begin() + history_index_ + 1, history_.end());
  }
  history_.push_back(std::move(wrapper));
  history_index_ = static_cast<int32_t>(history_.size()) - 1;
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
  int32_t target = history_index_ + step;
  while (target >= 0 && target < static_cast<int32_t>(history_.size()) &&
         !IsInCurrentTree(history_[static_cast<size_t>(target)]->Node())) {
    target += step;
  }
  if (target < 0 || target >= static_cast<int32_t>(history_.size())) return;
  navigating_ = true;
  try {
    history_index_ = target;
    SetSelectedNode(history_[static_cast<size_t>(history_index_)]);
  } catch (...) {
    navigating_ = false;
    throw;
  }
  navigating_ = false;
}

void MainWindowViewModel::NavigateBack() {
  if (history_index_ < 1) return;
  Navigate(-1);
}

void MainWindowViewModel::NavigateForward() {
  if (history_index_ >= static_cast<int32_t>(history_.size()) - 1) return;
  Navigate(+1);
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): see SetSelectedNode.
void MainWindowViewModel::SetSelectedItem(std::shared_ptr<const ISelectableItem> item) {
  if (!SetField(selected_item_, item, Property::kSelectedItem)) return;
  delete_command_->RaiseCanExecuteChanged();
  open_file_command_->RaiseCanExecuteChanged();
  open_folder_command_->RaiseCanExecuteChanged();
  properties_command_->RaiseCanExecuteChanged();
  copy_path_command_->RaiseCanExecuteChanged();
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

std::shared_ptr<DirectoryNodeViewModel> MainWindowViewModel::FindWrapperByPath(DirectoryNode* node,
                                                                               bool expand) {
  if (!root_node_view_model_ || node == nullptr) return nullptr;
  std::vector<DirectoryNode*> chain;
  for (DirectoryNode* at = node; at != nullptr; at = at->Parent()) chain.push_back(at);
  if (chain.back() != &root_node_view_model_->Node()) return nullptr;
  std::shared_ptr<DirectoryNodeViewModel> current = root_node_view_model_;
  for (auto next = chain.rbegin() + 1; next != chain.rend(); ++next) {
    if (expand && !current->IsExpanded()) current->SetIsExpanded(true);
    std::shared_ptr<DirectoryNodeViewModel> child;
    for (const auto& candidate : current->Children()) {
      if (&candidate->Node() == *next) {
        child = candidate;
        break;
      }
    }
    if (!child) return nullptr;
    current = std::move(child);
  }
  return current;
}

void MainWindowViewModel::SetPaneFlag(bool& field, bool visible, const QString& name) {
  if (!SetField(field, visible, name)) return;
  PersistConfig();
  RaisePaneLayoutChanged();
}

void MainWindowViewModel::SetTreePaneVisible(bool visible) {
  SetPaneFlag(tree_pane_visible_, visible, Property::kTreePaneVisible);
}

void MainWindowViewModel::SetMiddlePaneVisible(bool visible) {
  SetPaneFlag(middle_pane_visible_, visible, Property::kMiddlePaneVisible);
}

void MainWindowViewModel::SetListPaneVisible(bool visible) {
  SetPaneFlag(list_pane_visible_, visible, Property::kListPaneVisible);
}

void MainWindowViewModel::SetFreeSpaceVisible(bool visible) {
  if (!SetField(free_space_visible_, visible, Property::kFreeSpaceVisible)) return;
  PersistConfig();
  PushFreeSpaceToTreemap();
}

bool MainWindowViewModel::TreeIsOnlyPane() const {
  return tree_pane_visible_ && !middle_pane_visible_ && !list_pane_visible_;
}

GridLength MainWindowViewModel::TreeColumnWidth() const {
  if (!tree_pane_visible_) return GridLength::Pixels(0);
  if (TreeIsOnlyPane()) return GridLength::Stars(1);
  return GridLength::Pixels(tree_pane_width_);
}

bool MainWindowViewModel::TreeSplitterVisible() const {
  return tree_pane_visible_ && (middle_pane_visible_ || list_pane_visible_);
}

GridLength MainWindowViewModel::TreeSplitterWidth() const {
  return TreeSplitterVisible() ? GridLength::Automatic() : GridLength::Pixels(0);
}

GridLength MainWindowViewModel::MiddleColumnWidth() const {
  return middle_pane_visible_ || list_pane_visible_ ? GridLength::Stars(1) : GridLength::Pixels(0);
}

bool MainWindowViewModel::ListSplitterVisible() const {
  return middle_pane_visible_ && list_pane_visible_;
}

GridLength MainWindowViewModel::ListSplitterWidth() const {
  return ListSplitterVisible() ? GridLength::Automatic() : GridLength::Pixels(0);
}

GridLength MainWindowViewModel::ListColumnWidth() const {
  return ListSplitterVisible() ? GridLength::Pixels(list_pane_width_) : GridLength::Pixels(0);
}

int32_t MainWindowViewModel::ListPaneColumn() const { return middle_pane_visible_ ? 4 : 2; }

void MainWindowViewModel::RaisePaneLayoutChanged() {
  for (const QString* name :
       {&Property::kTreeColumnWidth, &Property::kTreeSplitterVisible, &Property::kTreeSplitterWidth,
        &Property::kMiddleColumnWidth, &Property::kListSplitterVisible,
        &Property::kListSplitterWidth, &Property::kListColumnWidth, &Property::kListPaneColumn}) {
    OnPropertyChanged(*name);
  }
}

namespace {

// A width the window reports is taken when its pane shows and it moved by half a pixel or more.
bool IsNewWidth(bool pane_visible, double width, double stored) {
  return pane_visible && std::isfinite(width) && width > 0 && std::abs(width - stored) >= 0.5;
}

}  // namespace

void MainWindowViewModel::NotifyTreePaneWidthChanged(double width) {
  if (!IsNewWidth(tree_pane_visible_, width, tree_pane_width_)) return;
  tree_pane_width_ = width;
  PersistConfig();
}

void MainWindowViewModel::NotifyListPaneWidthChanged(double width) {
  if (!IsNewWidth(list_pane_visible_, width, list_pane_width_)) return;
  list_pane_width_ = width;
  PersistConfig();
}

void MainWindowViewModel::PersistConfig() {
  UserConfig changed = settings_;
  changed.TreePaneVisible = tree_pane_visible_;
  changed.MiddlePaneVisible = middle_pane_visible_;
  changed.ListPaneVisible = list_pane_visible_;
  changed.FreeSpaceVisible = free_space_visible_;
  changed.TreePaneWidth = tree_pane_width_;
  changed.ListPaneWidth = list_pane_width_;
  settings_ = std::move(changed);
  SaveConfig();
}

void MainWindowViewModel::SaveConfig() {
  if (!save_enabled_) return;
  settings_.Save(settings_path_.value_or(UserConfig::DefaultConfigPath()));
}

}  // namespace tamsek
