/*
 * Presents a vector of rows it does not own to Qt's views, giving a row's path or kind by role.
 * The vector must stay alive while it is set, and a change to its rows needs another SetRows to
 * reach the views.
 */
#include "ViewModels/ScanIssueListModel.h"

namespace tamsek {

ScanIssueListModel::ScanIssueListModel(QObject* parent) : QAbstractListModel(parent) {}

void ScanIssueListModel::SetRows(const std::vector<ScanIssueRowViewModel>* rows) {
  // The pointer changes inside the reset, so views drop their old indexes before they read the new
  // rows.
  beginResetModel();
  rows_ = rows;
  endResetModel();
}

int ScanIssueListModel::rowCount(const QModelIndex& parent) const {
  // The list is flat, so a valid parent has no children.
  if (parent.isValid() || rows_ == nullptr) return 0;
  return static_cast<int>(rows_->size());
}

QVariant ScanIssueListModel::data(const QModelIndex& index, int role) const {
  // The check compares the row with rowCount, so without a vector each index is refused and rows_
  // is not dereferenced below.
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
    return {};
  }
  const ScanIssueRowViewModel& row = (*rows_)[static_cast<size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
      return row.DisplayPath();
    case KindRole:
      return row.KindLabel();
    default:
      return {};
  }
}

}  // namespace tamsek
