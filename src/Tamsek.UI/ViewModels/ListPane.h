#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "Configuration/UserConfig.h"
#include "Services/ISelectableItem.h"
#include "ViewModels/DirectoryNodeViewModel.h"
#include "ViewModels/ListRowViewModel.h"
#include "ViewModels/ListRowsSortProxy.h"

namespace tamsek {

// The list pane's state: the directory it lists and the sortable view of that directory's rows.
// Each build is a new view that starts with the sort the settings hold; its owner decides when
// to build, and saves the sorts the user picks.
class ListPane final : public QObject {
  Q_OBJECT

 public:
  // How the view is sorted, as the settings keep it.
  struct Sort {
    std::optional<QString> Column;
    bool Descending = false;
  };

  // `settings` is read at every build, for the persisted sort.
  explicit ListPane(const UserConfig& settings);

  const std::shared_ptr<DirectoryNodeViewModel>& Root() const { return root_; }
  // Answers whether the listed directory changed.
  bool SetRoot(std::shared_ptr<DirectoryNodeViewModel> wrapper);
  ListRowsSortProxy* View() const { return view_.get(); }
  // A new view of Root's rows (none without Root); answers the previous view, which the caller
  // keeps alive until every receiver has the new one.
  std::shared_ptr<ListRowsSortProxy> Rebuild();
  // `item` when it is a row of the listed directory, otherwise null.
  std::shared_ptr<const ListRowViewModel> RowOfRoot(
      const std::shared_ptr<const ISelectableItem>& item) const;
  // The row of the view that shows the same item as `row` of an earlier build of the same
  // directory: the same subdirectory node, or the file of the same name; null when it is gone.
  std::shared_ptr<const ListRowViewModel> RowShowingSameItem(const ListRowViewModel& row) const;
  // The view's sort; without a view or a sort column, none with the default direction.
  Sort CurrentSort() const;

 Q_SIGNALS:
  // The listed directory announced new rows.
  void RowsChanged();
  // The user sorted the view.
  void SortChanged();

 private:
  void OnRootPropertyChanged(const QString& property_name);

  const UserConfig& settings_;
  std::shared_ptr<DirectoryNodeViewModel> root_;
  std::shared_ptr<ListRowsSortProxy> view_;
  QMetaObject::Connection root_connection_;
};

}  // namespace tamsek
