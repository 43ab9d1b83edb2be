#include "Controls/DataGridSelectionBridge.h"

#include <QItemSelectionModel>
#include <QObject>
#include <QPointer>
#include <QTableView>
#include <memory>

#include "ViewModels/ListRowsSortProxy.h"
#include "ViewModels/MainWindowViewModel.h"

namespace tamsek {
namespace {

using Names = MainWindowViewModel::Property;

// Sets the flag for its scope, and clears it also when the scope is left by a failure.
class Syncing {
 public:
  explicit Syncing(bool& flag) : flag_(flag) { flag_ = true; }
  ~Syncing() { flag_ = false; }
  Syncing(const Syncing&) = delete;
  Syncing& operator=(const Syncing&) = delete;

 private:
  bool& flag_;
};

// One attachment: the table, the view model and the flag that keeps each side from echoing the
// other's change. It lives as long as the table.
class Bridge final : public QObject {
 public:
  Bridge(QTableView& table, MainWindowViewModel& view_model)
      : QObject(&table), table_(table), view_model_(&view_model) {
    connect(&view_model, &ViewModelBase::PropertyChanged, this, [this](const QString& name) {
      if (name == Names::kListRowsView) FollowSelectionModel();
      if (name == Names::kSelectedItem) ShowSelectedItem();
    });
    FollowSelectionModel();
  }

 private:
  // Each model the table shows brings its own selection model.
  void FollowSelectionModel() {
    // Drops the former selection model first, so that one still alive can't report here or be
    // connected twice. On the first call the connection is empty and this does nothing.
    disconnect(selection_connection_);
    QItemSelectionModel* selection = table_.selectionModel();
    if (selection == nullptr) return;
    selection_connection_ =
        connect(selection, &QItemSelectionModel::selectionChanged, this, &Bridge::TakeSelectedRow);
  }

  void TakeSelectedRow() {
    MainWindowViewModel* view_model = view_model_.data();
    if (syncing_ || view_model == nullptr) return;
    auto* view = qobject_cast<ListRowsSortProxy*>(table_.model());
    const QModelIndexList rows =
        table_.selectionModel() ? table_.selectionModel()->selectedRows() : QModelIndexList();
    // An empty selection is not passed on, so clearing the table leaves SelectedItem as it is.
    if (view == nullptr || rows.isEmpty()) return;
    std::shared_ptr<const ListRowViewModel> row = view->RowAt(rows.front().row());
    if (!row) return;
    // SetSelectedItem may raise PropertyChanged before it returns; with the flag set,
    // ShowSelectedItem then leaves at once.
    const Syncing syncing(syncing_);
    view_model->SetSelectedItem(std::move(row));
  }

  void ShowSelectedItem() {
    MainWindowViewModel* view_model = view_model_.data();
    if (syncing_ || view_model == nullptr) return;
    const Syncing syncing(syncing_);
    const ISelectableItem* item = view_model->SelectedItem().get();
    auto* view = qobject_cast<ListRowsSortProxy*>(table_.model());
    if (item != nullptr && view != nullptr &&
        DataGridSelectionBridge::ViewContains(table_, *item)) {
      table_.selectRow(view->RowOf(item));
    } else {
      table_.clearSelection();
    }
  }

  QTableView& table_;
  QPointer<MainWindowViewModel> view_model_;
  QMetaObject::Connection selection_connection_;
  bool syncing_ = false;
};

}  // namespace

void DataGridSelectionBridge::Attach(QTableView& table, MainWindowViewModel& view_model) {
  // The table becomes the QObject parent and deletes the bridge, so the pointer need not be kept.
  new Bridge(table, view_model);
}

bool DataGridSelectionBridge::ViewContains(const QTableView& table, const ISelectableItem& row) {
  const auto* view = qobject_cast<const ListRowsSortProxy*>(table.model());
  return view != nullptr && view->RowOf(&row) >= 0;
}

}  // namespace tamsek
