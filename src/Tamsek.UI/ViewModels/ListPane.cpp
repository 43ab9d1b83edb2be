#include "ViewModels/ListPane.h"

#include <utility>

namespace tamsek {

ListPane::ListPane(const UserConfig& settings) : settings_(settings) {}

bool ListPane::SetRoot(std::shared_ptr<DirectoryNodeViewModel> wrapper) {
  if (wrapper == root_) return false;
  QObject::disconnect(root_connection_);
  root_ = std::move(wrapper);
  if (root_) {
    root_connection_ = connect(root_.get(), &ViewModelBase::PropertyChanged, this,
                               &ListPane::OnRootPropertyChanged);
  }
  return true;
}

void ListPane::OnRootPropertyChanged(const QString& property_name) {
  if (property_name == DirectoryNodeViewModel::Property::kListRows) Q_EMIT RowsChanged();
}

std::shared_ptr<ListRowsSortProxy> ListPane::Rebuild() {
  // The previous view no longer reports sorts; it is on its way out.
  if (view_) QObject::disconnect(view_.get(), nullptr, this, nullptr);
  std::shared_ptr<ListRowsSortProxy> view;
  if (root_) {
    view = std::make_shared<ListRowsSortProxy>(root_->ListRows());
    // The persisted sort goes on before the handler listens, so a rebuild never saves.
    if (settings_.ListSortColumn) {
      view->ApplySort(settings_.ListSortColumn, settings_.ListSortDescending);
    }
    connect(view.get(), &ListRowsSortProxy::SortDescriptionsChanged, this, &ListPane::SortChanged);
  }
  return std::exchange(view_, std::move(view));
}

std::shared_ptr<const ListRowViewModel> ListPane::RowOfRoot(
    const std::shared_ptr<const ISelectableItem>& item) const {
  std::shared_ptr<const ListRowViewModel> row =
      std::dynamic_pointer_cast<const ListRowViewModel>(item);
  if (!row || !root_ || &row->Parent() != &root_->Node()) return nullptr;
  return row;
}

std::shared_ptr<const ListRowViewModel> ListPane::RowShowingSameItem(
    const ListRowViewModel& row) const {
  if (!view_) return nullptr;
  const ListRowList& rows = view_->Rows().Rows();
  for (size_t index = 0; index < rows.size(); ++index) {
    const ListRowValues values = rows.Values(index);
    const bool same = row.IsDirectory() ? values.node == row.Node()
                                        : !values.is_directory && values.name == row.Name();
    if (same) return rows[index];
  }
  return nullptr;
}

ListPane::Sort ListPane::CurrentSort() const {
  Sort sort{std::nullopt, UserConfig::Default().ListSortDescending};
  if (!view_) return sort;
  if (std::optional<QString> member = view_->SortMember()) {
    sort.Column = std::move(member);
    sort.Descending = view_->SortDescending();
  }
  return sort;
}

}  // namespace tamsek
