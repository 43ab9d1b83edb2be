#pragma once

class QTableView;

namespace tamsek {

class ISelectableItem;
class MainWindowViewModel;

// Keeps the list's selection and the main view model's SelectedItem in step, without echo:
// selecting a row selects it in the view model, and a SelectedItem that is no row of the shown
// list (a tree directory, a row of an earlier list, none) clears the list's selection. The list
// shows the view model's ListRowsView; the bridge follows each new one.
class DataGridSelectionBridge final {
 public:
  DataGridSelectionBridge() = delete;

  // Wires both directions for as long as the table lives. Attach after whatever sets the
  // table's model from ListRowsView, so that a new view is in place when the bridge follows it.
  static void Attach(QTableView& table, MainWindowViewModel& view_model);

  // Whether the table's current model shows that very row object (never a tree node).
  static bool ViewContains(const QTableView& table, const ISelectableItem& row);
};

}  // namespace tamsek
