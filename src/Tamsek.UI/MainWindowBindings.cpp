// The main window's bindings: each element follows the view model's property it shows, and the
// toggles, the tree's selection and expansion and the splitters write back.
#include <QAction>
#include <QFrame>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProgressBar>
#include <QTableView>
#include <QTreeView>
#include <array>

#include "Controls/BreadcrumbBar.h"
#include "Controls/ColumnGrid.h"
#include "Controls/CommandBinding.h"
#include "Controls/ToolbarButton.h"
#include "Controls/TreemapControl.h"
#include "MainWindowLayout.h"
#include "ViewModels/ListRowsModel.h"

namespace tamsek {
namespace {

using Names = MainWindowViewModel::Property;

// Runs `update` now and whenever `view_model` notifies one of `names`, on `receiver`'s thread.
template <typename Update>
void Follow(ViewModelBase& view_model, std::initializer_list<QString> names, QObject* receiver,
            Update update) {
  // Run once up front, so the element is right even if the property is never notified.
  update();
  // The names are copied into a QStringList because the array behind an initializer_list does not
  // outlive the call. The connection ends when either the view model or the receiver is destroyed.
  QObject::connect(&view_model, &ViewModelBase::PropertyChanged, receiver,
                   [names = QStringList(names), update](const QString& name) {
                     if (names.contains(name)) update();
                   });
}

}  // namespace

// Needs the layout built, elements_ filled and the view model made. It is meant to run once per
// window: a second run would connect everything again, and each change would be handled twice. The
// title is read once here and not followed.
void MainWindow::BindViewModel() {
  Layout& l = *layout_;
  MainWindowViewModel& vm = *view_model_;
  setWindowTitle(vm.Title());

  BindCommand(*l.open_disk, vm.OpenDiskCommand());
  BindCommand(*l.open, vm.OpenCommand());
  BindCommand(*l.rescan, vm.RescanCommand());
  BindCommand(*l.stop, vm.StopCommand());
  BindCommand(*l.up, vm.UpCommand());
  BindCommand(*l.settings, vm.OpenSettingsCommand());

  ScanIssuesBannerViewModel& banner = vm.Banner();
  // One notification refreshes all three parts: a new message or relaunch state reaches the banner
  // only along with a notification of kIsVisible.
  Follow(banner, {ScanIssuesBannerViewModel::Property::kIsVisible}, this, [this, &banner] {
    layout_->banner->setVisible(banner.IsVisible());
    layout_->banner_message->setText(banner.Message());
    layout_->relaunch->setVisible(banner.CanRelaunchElevated());
  });
  BindCommand(*l.relaunch, banner.RelaunchElevatedCommand());
  BindCommand(*l.view_issues, vm.ShowScanIssuesCommand());
  BindCommand(*l.dismiss, banner.DismissCommand());

  BindCommand(*l.open_action, vm.OpenFileCommand());
  BindCommand(*l.open_folder_action, vm.OpenFolderCommand());
  BindCommand(*l.delete_action, vm.DeleteCommand());
  BindCommand(*l.properties_action, vm.PropertiesCommand());
  BindCommand(*l.copy_path_action, vm.CopyPathCommand());
  Follow(vm, {Names::kSelectedItemIsFile}, this,
         [this] { layout_->open_action->setVisible(view_model_->SelectedItemIsFile()); });

  // The treemap and the breadcrumb get the same view model, so both show the same place.
  elements_.treemap->SetDataContext(&vm.Treemap());
  l.breadcrumb->SetDataContext(&vm.Treemap());

  BindPanes();
  BindTree();
  BindList();
  BindStatusLine();
}

void MainWindow::BindPanes() {
  Layout& l = *layout_;
  MainWindowViewModel& vm = *view_model_;
  // One row per toggle button: the property it follows, how to read and write it, and the pane it
  // shows or hides. The free space toggle has no pane, hence the nullptr.
  struct Toggle {
    ToolbarButton* button;
    const QString& name;
    bool (MainWindowViewModel::*get)() const;
    void (MainWindowViewModel::*set)(bool);
    QFrame* pane;
  };
  const std::array<Toggle, 4> toggles = {{
      {l.tree_toggle, Names::kTreePaneVisible, &MainWindowViewModel::TreePaneVisible,
       &MainWindowViewModel::SetTreePaneVisible, l.tree_pane},
      {l.treemap_toggle, Names::kMiddlePaneVisible, &MainWindowViewModel::MiddlePaneVisible,
       &MainWindowViewModel::SetMiddlePaneVisible, l.treemap_pane},
      {l.list_toggle, Names::kListPaneVisible, &MainWindowViewModel::ListPaneVisible,
       &MainWindowViewModel::SetListPaneVisible, l.list_pane},
      {l.free_space_toggle, Names::kFreeSpaceVisible, &MainWindowViewModel::FreeSpaceVisible,
       &MainWindowViewModel::SetFreeSpaceVisible, nullptr},
  }};
  for (const Toggle& toggle : toggles) {
    // The row is captured by copy, as the array is gone once this method returns.
    Follow(vm, {toggle.name}, this, [&vm, toggle] {
      const bool visible = (vm.*toggle.get)();
      toggle.button->setChecked(visible);
      if (toggle.pane != nullptr) toggle.pane->setVisible(visible);
    });
    // Connected after Follow has set the first state, so that showing it is not written back.
    // Later there is no endless loop either: a click sets the property, its notification calls
    // setChecked with the state the button already has, and Qt then emits no toggled.
    connect(toggle.button, &QAbstractButton::toggled, this,
            [&vm, set = toggle.set](bool checked) { (vm.*set)(checked); });
  }

  ColumnGrid& columns = *l.columns;
  // A change of any of these names rewrites the whole arrangement, so splitters, column widths and
  // the list's place always come from the same state of the view model.
  Follow(vm,
         {Names::kTreeColumnWidth, Names::kTreeSplitterWidth, Names::kMiddleColumnWidth,
          Names::kListSplitterWidth, Names::kListColumnWidth, Names::kTreeSplitterVisible,
          Names::kListSplitterVisible, Names::kListPaneColumn},
         this, [this, &vm, &columns] {
           layout_->tree_splitter->setVisible(vm.TreeSplitterVisible());
           layout_->list_splitter->setVisible(vm.ListSplitterVisible());
           // The list pane has no fixed column; the view model says where it goes. By index the
           // widths are tree, splitter, middle, splitter, list.
           columns.SetColumn(layout_->list_pane, vm.ListPaneColumn());
           columns.SetColumnWidth(0, vm.TreeColumnWidth());
           columns.SetColumnWidth(1, vm.TreeSplitterWidth());
           columns.SetColumnWidth(2, vm.MiddleColumnWidth());
           columns.SetColumnWidth(3, vm.ListSplitterWidth());
           columns.SetColumnWidth(4, vm.ListColumnWidth());
         });
}

void MainWindow::BindTree() {
  QTreeView& tree = *elements_.tree;
  DirectoryTreeModel& model = view_model_->TreeModel();
  // Removed rows and a reset move the view's current row by themselves (onto a neighbour): that
  // is no choice of the user's. These handlers come before the view's own, so the flag is up
  // when the view moves its current row.
  auto reshaping = [this] { tree_reshaping_ = true; };
  connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, this, reshaping);
  connect(&model, &QAbstractItemModel::modelAboutToBeReset, this, reshaping);
  tree.setModel(&model);

  // The tree's selection writes SelectedNode; SelectedNode selects its row.
  connect(tree.selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this, &model](const QModelIndex& current) {
            if (tree_reshaping_) return;
            DirectoryNodeViewModel* wrapper = model.WrapperAt(current);
            if (wrapper == nullptr) return;
            auto found = view_model_->FindWrapperByPath(&wrapper->Node(), false);
            if (found) view_model_->SetSelectedNode(std::move(found));
          });
  auto show_selected_node = [this, &tree, &model] {
    const auto& selected = view_model_->SelectedNode();
    const QModelIndex index = selected ? model.IndexOf(selected.get()) : QModelIndex();
    if (index == tree.selectionModel()->currentIndex()) return;
    if (index.isValid()) {
      tree.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    } else {
      tree.selectionModel()->clear();
    }
  };
  Follow(*view_model_, {Names::kSelectedNode}, this, show_selected_node);
  // After the change, the tree shows SelectedNode's row again.
  auto reshaped = [this, show_selected_node] {
    tree_reshaping_ = false;
    show_selected_node();
  };
  connect(&model, &QAbstractItemModel::rowsRemoved, this, reshaped);
  connect(&model, &QAbstractItemModel::modelReset, this, reshaped);

  // Expansion both ways: the wrappers' IsExpanded and the view's expanded rows.
  auto show_expansion = [&tree, &model](const QModelIndex& index) {
    const bool expanded = model.data(index, DirectoryTreeModel::IsExpandedRole).toBool();
    if (tree.isExpanded(index) != expanded) tree.setExpanded(index, expanded);
  };
  connect(&model, &QAbstractItemModel::dataChanged, this,
          [show_expansion](const QModelIndex& top_left, const QModelIndex& bottom_right,
                           const QList<int>& roles) {
            if (!roles.contains(DirectoryTreeModel::IsExpandedRole)) return;
            for (int row = top_left.row(); row <= bottom_right.row(); ++row) {
              show_expansion(top_left.siblingAtRow(row));
            }
          });
  connect(&model, &QAbstractItemModel::rowsInserted, this,
          [show_expansion, &model](const QModelIndex& parent, int first, int last) {
            for (int row = first; row <= last; ++row) show_expansion(model.index(row, 0, parent));
          });
  connect(&tree, &QTreeView::expanded, this, [&model](const QModelIndex& index) {
    model.setData(index, true, DirectoryTreeModel::IsExpandedRole);
  });
  connect(&tree, &QTreeView::collapsed, this, [&model](const QModelIndex& index) {
    model.setData(index, false, DirectoryTreeModel::IsExpandedRole);
  });
}

void MainWindow::BindList() {
  // The view model can replace the whole view object, so the list is set up again each time this
  // is notified.
  Follow(*view_model_, {Names::kListRowsView}, this, [this] { ShowListRowsView(); });
}

void MainWindow::ShowListRowsView() {
  QTableView& list = *elements_.list;
  ListRowsSortProxy* view = view_model_->ListRowsView();
  // A null view empties the list, and there is then no header to set up.
  list.setModel(view);
  if (view == nullptr) return;
  QHeaderView& header = *list.horizontalHeader();
  // The header has sections only while a model with columns is set, so the sizes are applied after
  // setModel and again for each new view. The name column takes the width the others leave.
  header.setSectionResizeMode(ListRowsModel::kNameColumn, QHeaderView::Stretch);
  header.resizeSection(ListRowsModel::kSizeColumn, 80);
  header.resizeSection(ListRowsModel::kItemsColumn, 60);
  header.resizeSection(ListRowsModel::kPercentColumn, 80);
  // The header shows the view's own sort; it must not sort the view again.
  const QSignalBlocker quiet(header);
  const std::optional<QString> member = view->SortMember();
  const std::optional<int> column =
      member ? ListRowsModel::ColumnOfSortMember(*member) : std::nullopt;
  // With -1 the header shows no sort arrow. That covers both an unsorted view and a sort member
  // that belongs to no column.
  header.setSortIndicator(column.value_or(-1),
                          view->SortDescending() ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void MainWindow::BindStatusLine() {
  ScanProgressViewModel& progress = view_model_->Progress();
  using Property = ScanProgressViewModel::Property;
  // The label is the receiver, so the text stops being updated once the label is destroyed.
  Follow(progress, {Property::kStatusText}, elements_.status_text,
         [this, &progress] { elements_.status_text->setText(progress.StatusText()); });
  Follow(progress, {Property::kHasProgress, Property::kProgress}, layout_->progress,
         [this, &progress] {
           layout_->progress->setVisible(progress.HasProgress());
           // The bar counts in whole thousandths and the cast cuts off the rest: 0.4567 becomes
           // 456.
           layout_->progress->setValue(static_cast<int>(progress.Progress() * 1000));
         });
}

}  // namespace tamsek
