#include "ViewModels/ListRowsSortProxy.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace tamsek {
namespace {

// The build's order of the rows sorted by one key per row, read once into a compact array with
// the row's index. Ties fall to the index, so equal values keep the build's order in both
// directions without the buffer of a stable sort.
template <typename Key>
std::vector<int> SortedBy(const ListRowList& rows, bool descending, Key key) {
  using Value = decltype(key(rows.Values(0)));
  std::vector<std::pair<Value, int>> keyed;
  keyed.reserve(rows.size());
  for (size_t row = 0; row < rows.size(); ++row) {
    keyed.emplace_back(key(rows.Values(row)), static_cast<int>(row));
  }
  std::sort(keyed.begin(), keyed.end(), [descending](const auto& a, const auto& b) {
    if (a.first < b.first) return !descending;
    if (b.first < a.first) return descending;
    return a.second < b.second;
  });
  std::vector<int> order(keyed.size());
  for (size_t row = 0; row < keyed.size(); ++row) order[row] = keyed[row].second;
  return order;
}

std::vector<int> SortedByColumn(const ListRowList& rows, int column, bool descending) {
  if (rows.empty()) return {};
  switch (column) {
    case ListRowsModel::kNameColumn:
      return SortedBy(rows, descending, [](const ListRowValues& row) { return row.name; });
    case ListRowsModel::kSizeColumn:
      return SortedBy(rows, descending, [](const ListRowValues& row) { return row.size_bytes; });
    case ListRowsModel::kItemsColumn:
      return SortedBy(rows, descending, [](const ListRowValues& row) { return row.item_count; });
    case ListRowsModel::kPercentColumn:
      return SortedBy(rows, descending,
                      [](const ListRowValues& row) { return row.percent_of_parent; });
    default:
      return {};
  }
}

}  // namespace

ListRowsSortProxy::ListRowsSortProxy(ListRowList rows, QObject* parent)
    : QAbstractProxyModel(parent), rows_(std::move(rows)) {
  setSourceModel(&rows_);
}

std::shared_ptr<const ListRowViewModel> ListRowsSortProxy::RowAt(int row) const {
  if (row < 0 || row >= rowCount()) return nullptr;
  return rows_.RowAt(SourceRow(row));
}

int ListRowsSortProxy::RowOf(const ListRowViewModel* row) const {
  // Only a row object that this build made can be in the view.
  const std::optional<size_t> source = rows_.Rows().IndexOf(row);
  return source ? ProxyRow(static_cast<int>(*source)) : -1;
}

std::optional<QString> ListRowsSortProxy::SortMember() const {
  if (sort_column_ < 0) return std::nullopt;
  return ListRowsModel::SortMemberOf(sort_column_);
}

void ListRowsSortProxy::ApplySort(const std::optional<QString>& member, bool descending) {
  const std::optional<int> column =
      member ? ListRowsModel::ColumnOfSortMember(*member) : std::nullopt;
  Reorder(column.value_or(-1), descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void ListRowsSortProxy::sort(int column, Qt::SortOrder order) {
  Reorder(column, order);
  Q_EMIT SortDescriptionsChanged();
}

void ListRowsSortProxy::Reorder(int column, Qt::SortOrder order) {
  if (column < 0 || column >= ListRowsModel::kColumnCount) column = -1;
  Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const QModelIndexList persistent = persistentIndexList();
  QModelIndexList sources;
  sources.reserve(persistent.size());
  for (const QModelIndex& index : persistent) sources.append(mapToSource(index));

  sort_column_ = column;
  sort_order_ = order;
  order_ = SortedByColumn(rows_.Rows(), column, order == Qt::DescendingOrder);
  position_.assign(order_.size(), 0);
  for (size_t row = 0; row < order_.size(); ++row) {
    position_[static_cast<size_t>(order_[row])] = static_cast<int>(row);
  }

  QModelIndexList moved;
  moved.reserve(sources.size());
  for (const QModelIndex& source : sources) moved.append(mapFromSource(source));
  changePersistentIndexList(persistent, moved);
  Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QModelIndex ListRowsSortProxy::index(int row, int column, const QModelIndex& parent) const {
  if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 ||
      column >= ListRowsModel::kColumnCount) {
    return {};
  }
  return createIndex(row, column);
}

QModelIndex ListRowsSortProxy::parent(const QModelIndex& /*child*/) const { return {}; }

int ListRowsSortProxy::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_.rowCount();
}

int ListRowsSortProxy::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ListRowsModel::kColumnCount;
}

QModelIndex ListRowsSortProxy::mapToSource(const QModelIndex& proxy_index) const {
  if (!proxy_index.isValid() || proxy_index.model() != this) return {};
  return rows_.index(SourceRow(proxy_index.row()), proxy_index.column());
}

QModelIndex ListRowsSortProxy::mapFromSource(const QModelIndex& source_index) const {
  if (!source_index.isValid() || source_index.model() != &rows_) return {};
  return index(ProxyRow(source_index.row()), source_index.column());
}

int ListRowsSortProxy::SourceRow(int proxy_row) const {
  return order_.empty() ? proxy_row : order_[static_cast<size_t>(proxy_row)];
}

int ListRowsSortProxy::ProxyRow(int source_row) const {
  return position_.empty() ? source_row : position_[static_cast<size_t>(source_row)];
}

QVariant ListRowsSortProxy::headerData(int section, Qt::Orientation orientation, int role) const {
  return rows_.headerData(section, orientation, role);
}

}  // namespace tamsek
