// The scan tree's root and the list view with its persisted sort; the selection and its history
// are Selection's.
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

}  // namespace tamsek
