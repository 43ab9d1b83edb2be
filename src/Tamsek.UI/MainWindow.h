#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "Configuration/FakeScanArgs.h"
#include "Treemap/Tiles/TreemapTile.h"
#include "ViewModels/MainWindowViewModel.h"

class QAbstractButton;
class QFrame;
class QLabel;
class QMenu;
class QProgressBar;
class QTableView;
class QTreeView;

namespace tamsek {

class BreadcrumbBar;
class ColumnGrid;
class GridSplitter;
class IClipboard;
class IDialogService;
class IPlatformShell;
class ThemeManager;
class ThemeResources;
class ToolbarButton;
class TreemapControl;

// The program's one top-level window: the toolbar, the issue banner, the tree, treemap and list
// panes with their splitters, and the status line, all bound to the main view model it makes,
// plus the context menu the three panes share and the window-wide Delete key. When first shown
// it starts the scan the command line asks for: a fake scan of a plan file, or the folder.
class MainWindow final : public QWidget {
  Q_OBJECT

 public:
  // What the window works with. Every member left empty is made as the program makes it: the
  // platform's shell, the dialog service over this window, the application's clipboard and the
  // platform's mount listing; without arguments the window scans nothing at start-up.
  struct Services {
    std::shared_ptr<IPlatformShell> shell;
    std::shared_ptr<IDialogService> dialogs;
    std::shared_ptr<IClipboard> clipboard;
    MainWindowViewModel::MountEnumeratorMaker mounts;
    // The arguments after the program's path, as the bytes the program was given: paths are
    // bytes all the way to the file system, whether or not they are valid UTF-8.
    std::vector<std::string> arguments;
    // The application's theme manager, which the settings change; none leaves the look as it is.
    ThemeManager* theme_manager = nullptr;
  };

  // The names the window's code finds its elements by.
  static constexpr char kTreePane[] = "TreePane";
  static constexpr char kStatusTextBlock[] = "StatusTextBlock";
  static constexpr char kContentColumns[] = "ContentColumns";
  static constexpr char kTreemapHost[] = "TreemapHost";
  static constexpr char kResetZoomButton[] = "ResetZoomButton";
  static constexpr char kListPane[] = "ListPane";

  static constexpr char16_t kFakeScanTitle[] = u"Fake scan";
  static constexpr char16_t kFakeScanFailedTitle[] = u"Fake scan failed";
  static constexpr char kInitialFolderContext[] = "MainWindow.InitialFolder";

  MainWindow();
  explicit MainWindow(const Services& services);
  ~MainWindow() override;

  MainWindowViewModel& ViewModel() const { return *view_model_; }

  // Builds the layout when `load_layout` is true; either way the elements are looked up after.
  void InitializeComponent(bool load_layout);

  // The six named elements of a built layout. Throws std::logic_error naming the first one
  // missing ("TreeView 'TreePane' not found in window", ...).
  struct Elements {
    QTreeView* tree;
    QLabel* status_text;
    ColumnGrid* content_columns;
    TreemapControl* treemap;
    QAbstractButton* reset_zoom;
    QTableView* list;
  };
  static Elements FindElements(QWidget& window);

  // The first argument that does not begin with '-' and names an existing directory, as an
  // absolute path in the file system's bytes; none when there is no such argument.
  static std::optional<std::string> ResolveInitialFolder(const std::vector<std::string>& arguments);

  // The context menu the tree, the treemap and the list share.
  QMenu& ItemContextMenu() const { return *item_context_menu_; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Layout;

  // Layout (MainWindowLayout.cpp).
  void BuildToolbar(QWidget& parent);
  void BuildBanner(QWidget& parent);
  void BuildContent(QWidget& parent);
  void BuildStatusLine(QWidget& parent);
  void BuildContextMenu();
  void ApplyTheme();

  // Bindings to the view model (MainWindowBindings.cpp).
  void BindViewModel();
  void BindPanes();
  void BindTree();
  void BindList();
  void BindStatusLine();
  void ShowListRowsView();

  // Handlers (MainWindow.cpp).
  void WireHandlers(const Elements& elements);
  void OnTileRightPressed(const std::optional<TreemapTile>& tile);
  void OnTreeRightPress(const QPoint& position);
  void OnListRightPress(const QPoint& position);
  void OnContextMenuRequested(QWidget& pane, const QPoint& position);
  void RunLoadedHandlers();
  QCoro::Task<> ShowFakeScanErrorAsync(QString error);
  QCoro::Task<> RunFakeScanAsync(FakeScanArgs options);
  QCoro::Task<> ScanInitialFolderAsync(std::string folder);
  static void RequestShutdown();

  ThemeResources& resources_;
  std::shared_ptr<IDialogService> dialogs_;
  std::unique_ptr<MainWindowViewModel> view_model_;
  std::unique_ptr<Layout> layout_;
  QMenu* item_context_menu_ = nullptr;

  Elements elements_{};
  std::optional<FakeScanArgs> fake_scan_;
  std::optional<QString> fake_scan_error_;
  std::optional<std::string> initial_folder_;
  std::stop_source plan_reading_;
  bool loaded_ = false;
  // The tree's model is removing rows or resetting.
  bool tree_reshaping_ = false;
};

}  // namespace tamsek
