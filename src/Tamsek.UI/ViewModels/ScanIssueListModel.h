#pragma once

#include <QAbstractListModel>
#include <vector>

#include "ViewModels/ScanIssuesViewModel.h"

namespace tamsek {

// The scan-issue rows as a list model for a view that draws many of them cheaply: one row per
// issue, its display path as the display text and its kind under KindRole. Read-only; the rows
// are those of the view model, which must outlive the model.
class ScanIssueListModel final : public QAbstractListModel {
  Q_OBJECT

 public:
  enum Role { KindRole = Qt::UserRole + 1 };

  explicit ScanIssueListModel(QObject* parent = nullptr);

  // Shows these rows in place of the earlier ones.
  void SetRows(const std::vector<ScanIssueRowViewModel>* rows);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  const std::vector<ScanIssueRowViewModel>* rows_ = nullptr;
};

}  // namespace tamsek
