#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <optional>

#include "ViewModels/ListRowList.h"

namespace tamsek {

// The list pane's rows as a table of four columns: Name, Size, Items and percentage of the
// parent. The rows are one immutable build; the model never changes after construction.
//
// Display texts are DisplayRole; HasIssuesRole marks the rows whose directory has issues of
// its own; PercentRole carries the share (a double, for the proportion bar).
class ListRowsModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kNameColumn = 0, kSizeColumn, kItemsColumn, kPercentColumn, kColumnCount };
  enum Role { HasIssuesRole = Qt::UserRole + 1, PercentRole };

  explicit ListRowsModel(ListRowList rows, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

  const ListRowList& Rows() const { return rows_; }
  // The row at a source row number; null outside the table.
  const std::shared_ptr<const ListRowViewModel>& RowAt(int row) const;

  // The row member a column sorts by ("Name", "SizeBytes", "ItemCount", "PercentOfParent"), and
  // back; none for anything else.
  static QString SortMemberOf(int column);
  static std::optional<int> ColumnOfSortMember(const QString& member);

 private:
  ListRowList rows_;
};

}  // namespace tamsek
