// The scan tree's root, the list view with its persisted sort and the pane layout with its
// settings; the selection and its history are Selection's.
#include <utility>

#include "ViewModels/MainWindowViewModel.h"

namespace tamsek {
void MainWindowViewModel::SetRootNode(std::shared_ptr<DirectoryNode> node) {
  if (!tree_.SetRootNode(std::move(node))) return;
  OnPropertyChanged(Property::kRootNode);
  scan_.MarkRefreshPending();
}

void MainWindowViewModel::SetRootNodeViewModel(std::shared_ptr<DirectoryNodeViewModel> wrapper) {
  if (!tree_.SetRootWrapper(std::move(wrapper))) return;
  OnPropertyChanged(Property::kRootNodeViewModel);
  OnPropertyChanged(Property::kRootNodes);
}

void MainWindowViewModel::SetListRoot(std::shared_ptr<DirectoryNodeViewModel> wrapper) {
  if (!list_.SetRoot(std::move(wrapper))) return;
  OnPropertyChanged(Property::kListRoot);
  RebuildListRowsView();
}

void MainWindowViewModel::RebuildListRowsView() {
  list_rebuild_wanted_ = false;
  // A row of the directory the list shows stays selected in the new build, if its item is left.
  const std::shared_ptr<const ListRowViewModel> selected_row = list_.RowOfRoot(SelectedItem());
  // The previous view stays alive until every receiver of the notification has the new one.
  const std::shared_ptr<ListRowsSortProxy> previous = list_.Rebuild();
  OnPropertyChanged(Property::kListRowsView);
  if (selected_row) SetSelectedItem(list_.RowShowingSameItem(*selected_row));
}

void MainWindowViewModel::OnListSortDescriptionsChanged() {
  ListPane::Sort sort = list_.CurrentSort();
  settings_.SetListSort(std::move(sort.Column), sort.Descending);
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

}  // namespace tamsek
