#include "ViewModels/ListRowsSortProxy.h"

#include <utility>

namespace tamsek {

ListRowsSortProxy::ListRowsSortProxy(ListRowList rows, QObject* parent)
    : QSortFilterProxyModel(parent), rows_(std::move(rows)) {
  // The rows never change; a sort happens only when asked for.
  setDynamicSortFilter(false);
  setSourceModel(&rows_);
}

std::shared_ptr<const ListRowViewModel> ListRowsSortProxy::RowAt(int row) const {
  if (row < 0 || row >= rowCount()) return nullptr;
  return rows_.RowAt(mapToSource(index(row, 0)).row());
}

int ListRowsSortProxy::RowOf(const ListRowViewModel* row) const {
  const ListRowList& rows = rows_.Rows();
  for (size_t source = 0; source < rows.size(); ++source) {
    if (rows[source].get() == row) {
      return mapFromSource(rows_.index(static_cast<int>(source), 0)).row();
    }
  }
  return -1;
}

std::optional<QString> ListRowsSortProxy::SortMember() const {
  if (sortColumn() < 0) return std::nullopt;
  return ListRowsModel::SortMemberOf(sortColumn());
}

void ListRowsSortProxy::ApplySort(const std::optional<QString>& member, bool descending) {
  const std::optional<int> column =
      member ? ListRowsModel::ColumnOfSortMember(*member) : std::nullopt;
  QSortFilterProxyModel::sort(column.value_or(-1),
                              descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void ListRowsSortProxy::sort(int column, Qt::SortOrder order) {
  QSortFilterProxyModel::sort(column, order);
  Q_EMIT SortDescriptionsChanged();
}

bool ListRowsSortProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  // Straight from the rows: no QVariant per comparison, which keeps a 100,000-row sort fast.
  const ListRowViewModel& a = *rows_.RowAt(left.row());
  const ListRowViewModel& b = *rows_.RowAt(right.row());
  switch (left.column()) {
    case ListRowsModel::kNameColumn:
      return a.Name() < b.Name();
    case ListRowsModel::kSizeColumn:
      return a.SizeBytes() < b.SizeBytes();
    case ListRowsModel::kItemsColumn:
      return a.RowItemCount() < b.RowItemCount();
    case ListRowsModel::kPercentColumn:
      return a.PercentOfParent() < b.PercentOfParent();
    default:
      return false;
  }
}

}  // namespace tamsek
