#include "ViewModels/ListRowsSortProxy.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "util/RadixSort.h"

namespace tamsek {
namespace {

// The rows' positions in the order of a numeric key read once per row into a compact array;
// the radix sort keeps the build's order among equal values in both directions.
template <typename Key>
std::vector<int> SortedByNumber(const ListRowList& rows, bool descending, Key key) {
  struct Keyed {
    uint64_t key;
    int row;
  };
  std::vector<Keyed> keyed(rows.size());
  for (size_t row = 0; row < keyed.size(); ++row) {
    const auto value = key(rows.Values(row));
    keyed[row] = {descending ? DescendingKey(value) : AscendingKey(value), static_cast<int>(row)};
  }
  RadixSortStable(keyed, [](const Keyed& entry) { return entry.key; });
  std::vector<int> order(keyed.size());
  for (size_t row = 0; row < keyed.size(); ++row) order[row] = keyed[row].row;
  return order;
}

// The first 16 bytes of a name as two numbers that order as the bytes do (missing bytes as
// zeros), which decide most comparisons without reading the name through its pointer.
struct NameKey {
  NameKey() = default;
  NameKey(std::string_view text, int position) : name(text), row(position) {
    for (size_t index = 0; index < 16; ++index) {
      const auto byte = index < text.size() ? static_cast<unsigned char>(text[index]) : 0U;
      head[index / 8] = (head[index / 8] << 8) | byte;
    }
  }
  int Compare(const NameKey& other) const {
    if (head[0] != other.head[0]) return head[0] < other.head[0] ? -1 : 1;
    if (head[1] != other.head[1]) return head[1] < other.head[1] ? -1 : 1;
    return name.compare(other.name);
  }

  std::array<uint64_t, 2> head{};
  std::string_view name;
  int row = 0;
};

// By the names' bytes; equal names keep the build's order in both directions.
std::vector<int> SortedByName(const ListRowList& rows, bool descending) {
  std::vector<std::string_view> names(rows.size());
  for (size_t row = 0; row < names.size(); ++row) names[row] = rows.Values(row).name;
  // The build's order is by size, so the names are read all over the tree's arena: fetching a
  // few rows ahead overlaps those cache misses.
  constexpr size_t kAhead = 16;
  std::vector<NameKey> keyed;
  keyed.reserve(names.size());
  for (size_t row = 0; row < names.size(); ++row) {
    if (row + kAhead < names.size()) __builtin_prefetch(names[row + kAhead].data());
    keyed.emplace_back(names[row], static_cast<int>(row));
  }
  // The first eight bytes tell most names apart: a radix sort by them (stable, so ties keep the
  // build's order), then a comparison sort of each run of names that share them.
  RadixSortStable(
      keyed, [descending](const NameKey& key) { return descending ? ~key.head[0] : key.head[0]; });
  const auto before = [descending](const NameKey& a, const NameKey& b) {
    const int order = a.Compare(b);
    if (order != 0) return descending ? order > 0 : order < 0;
    return a.row < b.row;
  };
  for (auto run = keyed.begin(); run != keyed.end();) {
    const uint64_t head = run->head[0];
    const auto end =
        std::find_if(run, keyed.end(), [head](const NameKey& key) { return key.head[0] != head; });
    std::sort(run, end, before);
    run = end;
  }
  std::vector<int> order(keyed.size());
  for (size_t row = 0; row < keyed.size(); ++row) order[row] = keyed[row].row;
  return order;
}

std::vector<int> SortedByColumn(const ListRowList& rows, int column, bool descending) {
  if (rows.empty()) return {};
  switch (column) {
    case ListRowsModel::kNameColumn:
      return SortedByName(rows, descending);
    case ListRowsModel::kSizeColumn:
      return SortedByNumber(rows, descending,
                            [](const ListRowValues& row) { return row.size_bytes; });
    case ListRowsModel::kItemsColumn:
      return SortedByNumber(rows, descending,
                            [](const ListRowValues& row) { return row.item_count; });
    case ListRowsModel::kPercentColumn:
      return SortedByNumber(rows, descending,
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

int ListRowsSortProxy::RowOf(const ISelectableItem* row) const {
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
