#include "ViewModels/ListRowsSortProxy.h"

#include <algorithm>
#include <numeric>
#include <string_view>
#include <utility>

namespace tamsek {
namespace {

// Sorts `order` (the build's order at first) by one key per row, read once into a compact array:
// comparing through the rows' heap objects would chase a pointer per comparison. Ties keep the
// build's order in both directions.
template <typename Key>
void SortBy(std::vector<int>& order, const ListRowList& rows, bool descending, Key key) {
  using Value = decltype(key(*rows.front()));
  std::vector<std::pair<Value, int>> keyed;
  keyed.reserve(rows.size());
  for (size_t row = 0; row < rows.size(); ++row) {
    keyed.emplace_back(key(*rows[row]), static_cast<int>(row));
  }
  std::stable_sort(keyed.begin(), keyed.end(), [descending](const auto& a, const auto& b) {
    return descending ? b.first < a.first : a.first < b.first;
  });
  for (size_t row = 0; row < keyed.size(); ++row) order[row] = keyed[row].second;
}

void SortByColumn(std::vector<int>& order, const ListRowList& rows, int column, bool descending) {
  if (rows.empty()) return;
  switch (column) {
    case ListRowsModel::kNameColumn:
      SortBy(order, rows, descending,
             [](const ListRowViewModel& row) { return std::string_view(row.Name()); });
      break;
    case ListRowsModel::kSizeColumn:
      SortBy(order, rows, descending, [](const ListRowViewModel& row) { return row.SizeBytes(); });
      break;
    case ListRowsModel::kItemsColumn:
      SortBy(order, rows, descending,
             [](const ListRowViewModel& row) { return row.RowItemCount(); });
      break;
    case ListRowsModel::kPercentColumn:
      SortBy(order, rows, descending,
             [](const ListRowViewModel& row) { return row.PercentOfParent(); });
      break;
    default:
      break;
  }
}

}  // namespace

ListRowsSortProxy::ListRowsSortProxy(ListRowList rows, QObject* parent)
    : QAbstractProxyModel(parent), rows_(std::move(rows)) {
  order_.resize(rows_.Rows().size());
  std::iota(order_.begin(), order_.end(), 0);
  position_ = order_;
  setSourceModel(&rows_);
}

std::shared_ptr<const ListRowViewModel> ListRowsSortProxy::RowAt(int row) const {
  if (row < 0 || row >= rowCount()) return nullptr;
  return rows_.RowAt(order_[static_cast<size_t>(row)]);
}

int ListRowsSortProxy::RowOf(const ListRowViewModel* row) const {
  const ListRowList& rows = rows_.Rows();
  for (size_t source = 0; source < rows.size(); ++source) {
    if (rows[source].get() == row) return position_[source];
  }
  return -1;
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
  std::iota(order_.begin(), order_.end(), 0);
  SortByColumn(order_, rows_.Rows(), column, order == Qt::DescendingOrder);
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
  return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

int ListRowsSortProxy::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ListRowsModel::kColumnCount;
}

QModelIndex ListRowsSortProxy::mapToSource(const QModelIndex& proxy_index) const {
  if (!proxy_index.isValid() || proxy_index.model() != this) return {};
  return rows_.index(order_[static_cast<size_t>(proxy_index.row())], proxy_index.column());
}

QModelIndex ListRowsSortProxy::mapFromSource(const QModelIndex& source_index) const {
  if (!source_index.isValid() || source_index.model() != &rows_) return {};
  return index(position_[static_cast<size_t>(source_index.row())], source_index.column());
}

QVariant ListRowsSortProxy::headerData(int section, Qt::Orientation orientation, int role) const {
  return rows_.headerData(section, orientation, role);
}

}  // namespace tamsek
