#pragma once

#include <QAbstractProxyModel>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "ViewModels/ListRowList.h"
#include "ViewModels/ListRowsModel.h"

namespace tamsek {

// The list pane's sortable view over one build of a directory's rows: the table model of the
// rows behind a sort proxy, which the list view shows. Sorting compares the values stored in the
// rows (snapshots that never change), by the column's row member, straight from the build's
// values rather than through QVariant (a QSortFilterProxyModel takes far too long over 100,000
// rows); equal values keep the build's order (largest first, directories before files).
//
// SortDescriptionsChanged is raised after every sort that a view (the header) asks for through
// sort(); ApplySort sorts without raising it, for the persisted sort.
class ListRowsSortProxy final : public QAbstractProxyModel {
  Q_OBJECT

 public:
  explicit ListRowsSortProxy(ListRowList rows, QObject* parent = nullptr);

  const ListRowsModel& Rows() const { return rows_; }
  // The row shown at a proxy row; null outside the view.
  std::shared_ptr<const ListRowViewModel> RowAt(int row) const;
  // The proxy row that shows this row; -1 when it is not in the view or is no row.
  int RowOf(const ISelectableItem* row) const;

  // The sort member of the current sort ("SizeBytes", ...), none when the view is unsorted.
  std::optional<QString> SortMember() const;
  bool SortDescending() const { return sort_order_ == Qt::DescendingOrder; }
  // As QSortFilterProxyModel names them: -1 when unsorted.
  // NOLINTBEGIN(readability-identifier-naming)
  int sortColumn() const { return sort_column_; }
  Qt::SortOrder sortOrder() const { return sort_order_; }
  // NOLINTEND(readability-identifier-naming)
  // Sorts by a member name without announcing it; an unknown member leaves the view unsorted.
  void ApplySort(const std::optional<QString>& member, bool descending);

  // Column -1 restores the build's order.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QModelIndex mapToSource(const QModelIndex& proxy_index) const override;
  QModelIndex mapFromSource(const QModelIndex& source_index) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 Q_SIGNALS:
  void SortDescriptionsChanged();

 private:
  void Reorder(int column, Qt::SortOrder order);
  int SourceRow(int proxy_row) const;
  int ProxyRow(int source_row) const;

  ListRowsModel rows_;
  // Proxy row -> source row, and back; both empty while the view shows the build's order.
  std::vector<int> order_;
  std::vector<int> position_;
  int sort_column_ = -1;
  Qt::SortOrder sort_order_ = Qt::AscendingOrder;
};

}  // namespace tamsek
