#pragma once

#include <QSortFilterProxyModel>
#include <QString>
#include <memory>
#include <optional>

#include "ViewModels/ListRowViewModel.h"
#include "ViewModels/ListRowsModel.h"

namespace tamsek {

// The list pane's sortable view over one build of a directory's rows: the table model of the
// rows behind a sort proxy, which the list view shows. Sorting compares the values stored in the
// rows (snapshots that never change), by the column's row member; equal values keep the build's
// order (largest first, directories before files).
//
// SortDescriptionsChanged is raised after every sort that a view (the header) asks for through
// sort(); ApplySort sorts without raising it, for the persisted sort.
class ListRowsSortProxy final : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  explicit ListRowsSortProxy(ListRowList rows, QObject* parent = nullptr);

  const ListRowsModel& Rows() const { return rows_; }
  // The row shown at a proxy row; null outside the view.
  std::shared_ptr<const ListRowViewModel> RowAt(int row) const;
  // The proxy row that shows this row; -1 when it is not in the view.
  int RowOf(const ListRowViewModel* row) const;

  // The sort member of the current sort ("SizeBytes", ...), none when the view is unsorted.
  std::optional<QString> SortMember() const;
  bool SortDescending() const { return sortOrder() == Qt::DescendingOrder; }
  // Sorts by a member name without announcing it; an unknown member leaves the view unsorted.
  void ApplySort(const std::optional<QString>& member, bool descending);

  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

 Q_SIGNALS:
  void SortDescriptionsChanged();

 protected:
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

 private:
  ListRowsModel rows_;
};

}  // namespace tamsek
