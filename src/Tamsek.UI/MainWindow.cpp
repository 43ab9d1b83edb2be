#include "MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoroFuture>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QShortcut>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "Adapters/QtClipboard.h"
#include "Adapters/QtFolderPicker.h"
#include "Controls/ColumnGrid.h"
#include "Controls/DataGridSelectionBridge.h"
#include "Controls/TreeViewScrollLock.h"
#include "Controls/TreemapControl.h"
#include "Diagnostics/CrashLogger.h"
#include "Diagnostics/DiscardedTask.h"
#include "Dialogs/QtDialogService.h"
#include "MainWindowLayout.h"
#include "Services/ApplicationThreadPromise.h"
#include "Theming/ApplicationResources.h"
#include "platform/PlatformShellFactory.h"
#include "platform/RealFileSystem.h"
#include "scanning/PlanFileSystem.h"

namespace tamsek {
namespace {

// The element of that name and type, or a std::logic_error naming what is missing.
template <typename T>
T* Find(QWidget& window, const char* name, const char* type) {
  // findChild searches the whole tree of children and matches both object name and type, so an
  // element with the right name but another class counts as missing too.
  T* element = window.findChild<T*>(QString::fromLatin1(name));
  if (element == nullptr) {
    throw std::logic_error(std::string(type) + " '" + name + "' not found in window");
  }
  return element;
}

// The failure's own message.
QString MessageOf(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    return QString::fromUtf8(error.what());
  } catch (...) {
    return QString();
  }
}

}  // namespace

MainWindow::MainWindow() : MainWindow(Services{}) {}

MainWindow::MainWindow(const Services& services) : resources_(ApplicationResources()) {
  resize(1200, 800);
  setMinimumSize(600, 400);
  InitializeComponent(true);

  std::shared_ptr<IPlatformShell> shell =
      services.shell ? services.shell
                     : std::shared_ptr<IPlatformShell>(PlatformShellFactory::Create());
  dialogs_ =
      services.dialogs ? services.dialogs : std::make_shared<QtDialogService>(this, resources_);
  std::shared_ptr<IClipboard> clipboard =
      services.clipboard ? services.clipboard : std::make_shared<QtClipboard>();
  auto file_ops = std::make_shared<FileOpsService>(shell, dialogs_, clipboard);
  view_model_ = std::make_unique<MainWindowViewModel>(
      [this] { return std::make_unique<QtFolderPicker>(this); }, std::nullopt, file_ops, dialogs_,
      shell, &MainWindow::RequestShutdown, services.theme_manager, std::nullopt);
  if (services.mounts) view_model_->SetMountEnumeratorMaker(services.mounts);
  BindViewModel();
  WireHandlers(elements_);

  QString error;
  fake_scan_ = FakeScanArgs::TryParse(services.arguments, &error);
  if (!error.isEmpty()) fake_scan_error_ = error;
  if (!fake_scan_) initial_folder_ = ResolveInitialFolder(services.arguments);
}

MainWindow::~MainWindow() {
  // A plan still being read is given up, or the application's end would wait for it.
  plan_reading_.request_stop();
  // The view goes before the view model whose models it shows.
  elements_.tree->setModel(nullptr);
  elements_.list->setModel(nullptr);
  elements_.treemap->SetDataContext(nullptr);
}

MainWindow::Elements MainWindow::FindElements(QWidget& window) {
  Elements elements{};
  elements.tree = Find<QTreeView>(window, kTreePane, "TreeView");
  elements.status_text = Find<QLabel>(window, kStatusTextBlock, "TextBlock");
  elements.content_columns = Find<ColumnGrid>(window, kContentColumns, "Grid");
  elements.treemap = Find<TreemapControl>(window, kTreemapHost, "TreemapControl");
  elements.reset_zoom = Find<QAbstractButton>(window, kResetZoomButton, "Button");
  elements.list = Find<QTableView>(window, kListPane, "DataGrid");
  return elements;
}

std::optional<std::string> MainWindow::ResolveInitialFolder(
    const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (argument.empty() || argument.front() == '-') continue;
    std::error_code error;
    if (!std::filesystem::is_directory(argument, error)) continue;
    std::filesystem::path full = std::filesystem::absolute(argument, error).lexically_normal();
    if (error) continue;
    // "sub/" names the folder "sub": no trailing separator except on the root itself.
    if (!full.has_filename() && full != full.root_path()) full = full.parent_path();
    return full.string();
  }
  return std::nullopt;
}

void MainWindow::WireHandlers(const Elements& elements) {
  MainWindowViewModel& vm = *view_model_;
  TreeViewScrollLock::Attach(*elements.tree);

  // The status line opens the issue list while there are issues, and shows a hand over it.
  ScanProgressViewModel& progress = vm.Progress();
  // The label is the context object, so the connection ends with it. The cursor changes only when
  // the issue count is notified.
  connect(&progress, &ViewModelBase::PropertyChanged, elements.status_text,
          [label = elements.status_text, &progress](const QString& name) {
            if (name != ScanProgressViewModel::Property::kIssueCount) return;
            label->setCursor(progress.IssueCount() > 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
          });

  // Pixel widths of the tree and list columns, as the user drags a splitter.
  connect(elements.content_columns, &ColumnGrid::ColumnWidthChanged, this,
          [&vm](int column, GridLength width) {
            // Widths in other units are not a size the user dragged to, so they are not passed on.
            if (width.Kind != GridLength::Unit::Pixel) return;
            if (column == 0) vm.NotifyTreePaneWidthChanged(width.Value);
            if (column == ColumnGrid::kColumnCount - 1) vm.NotifyListPaneWidthChanged(width.Value);
          });

  // One filter for the whole application sees every press and release first: the mouse's back
  // and forward buttons wherever they are pressed, right presses in the tree and the list
  // (before the views handle them), releases over the status line.
  qApp->installEventFilter(this);

  connect(elements.reset_zoom, &QAbstractButton::clicked, elements.treemap,
          &TreemapControl::ResetZoom);
  elements.treemap->TileRightPressed = [this](const std::optional<TreemapTile>& tile) {
    OnTileRightPressed(tile);
  };
  DataGridSelectionBridge::Attach(*elements.list, vm);

  for (QWidget* pane :
       std::initializer_list<QWidget*>{elements.tree, elements.treemap, elements.list}) {
    connect(pane, &QWidget::customContextMenuRequested, this,
            [this, pane](const QPoint& position) { OnContextMenuRequested(*pane, position); });
  }
  auto* delete_key = new QShortcut(QKeySequence::Delete, this);
  // The shortcut itself stays enabled whatever is selected, so the command is asked first whether
  // it can run.
  connect(delete_key, &QShortcut::activated, this, [&vm] {
    if (vm.DeleteCommand().CanExecute()) vm.DeleteCommand().Execute();
  });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::MouseButtonPress) {
    auto* press = static_cast<QMouseEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    const Qt::MouseButton button = press->button();
    // Qt also passes the press through its native window object, which is not a QWidget; the null
    // check skips that pass, so one click navigates once. The window() test leaves presses in
    // dialogs alone.
    if ((button == Qt::BackButton || button == Qt::ForwardButton) && widget != nullptr &&
        widget->window() == this) {
      button == Qt::BackButton ? view_model_->NavigateBack() : view_model_->NavigateForward();
      return true;  // no view takes it for a click on a row
    }
    // Item views get their mouse events on the viewport, and indexAt expects viewport coordinates,
    // so the position needs no mapping. The event is not consumed: the selection is set here
    // first, then the view handles the press and the context menu follows.
    if (button == Qt::RightButton && watched == elements_.tree->viewport()) {
      OnTreeRightPress(press->position().toPoint());
    } else if (button == Qt::RightButton && watched == elements_.list->viewport()) {
      OnListRightPress(press->position().toPoint());
    }
  } else if (type == QEvent::MouseButtonRelease && watched == elements_.status_text) {
    if (view_model_->Progress().IssueCount() > 0) view_model_->ShowScanIssuesCommand().Execute();
  }
  return QWidget::eventFilter(watched, event);
}

// Brings the selection in line with the tile under the pointer before the shared menu opens, as
// the menu's commands belong to the same view model. A directory tile whose wrapper is not found
// leaves the selection as it was. No tile, another kind of tile, or one without its node or parent
// clears it.
void MainWindow::OnTileRightPressed(const std::optional<TreemapTile>& tile) {
  MainWindowViewModel& vm = *view_model_;
  if (tile && tile->Kind == TileKind::Directory && tile->Node != nullptr) {
    if (auto wrapper = vm.FindWrapperByPath(tile->Node, false)) vm.SetSelectedItem(wrapper);
    return;
  }
  if (tile && tile->Kind == TileKind::File && tile->Parent != nullptr) {
    // A row is made on the spot from what the tile knows: name, parent and size. The name is
    // copied into a string of its own, so the row does not depend on the tile's.
    vm.SetSelectedItem(std::make_shared<ListRowViewModel>(std::string(tile->ItemName),
                                                          *tile->Parent, nullptr, tile->SizeBytes,
                                                          0, 0.0, false, false));
    return;
  }
  vm.SetSelectedItem(nullptr);
}

void MainWindow::OnTreeRightPress(const QPoint& position) {
  const QModelIndex index = elements_.tree->indexAt(position);
  DirectoryNodeViewModel* wrapper = view_model_->TreeModel().WrapperAt(index);
  if (wrapper == nullptr) return;
  // The index yields only a bare pointer, so the node is looked up again to get the pointer that
  // SetSelectedNode takes. On empty space the method has already returned and the selection stays.
  if (auto found = view_model_->FindWrapperByPath(&wrapper->Node(), false)) {
    view_model_->SetSelectedNode(std::move(found));
  }
}

void MainWindow::OnListRightPress(const QPoint& position) {
  const QModelIndex index = elements_.list->indexAt(position);
  ListRowsSortProxy* view = view_model_->ListRowsView();
  if (!index.isValid() || view == nullptr) return;
  // The list shows the sorted view, so the row number is one of that view and must be resolved
  // there, not in the unsorted rows.
  if (auto row = view->RowAt(index.row())) view_model_->SetSelectedItem(std::move(row));
}

void MainWindow::OnContextMenuRequested(QWidget& pane, const QPoint& position) {
  // The tree's and the list's rows carry the menu; their empty space does not.
  if (auto* view = qobject_cast<QAbstractItemView*>(&pane)) {
    if (!view->indexAt(position).isValid()) return;
    // Scroll areas report this position relative to their viewport, so it is mapped from there;
    // the treemap's position below is relative to the widget itself.
    item_context_menu_->popup(view->viewport()->mapToGlobal(position));
    return;
  }
  item_context_menu_->popup(pane.mapToGlobal(position));
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A show event comes again whenever the window is hidden and shown, but the start-up scan must
  // run only once.
  if (loaded_) return;
  loaded_ = true;
  // After the window is on screen, as the toolkit's Loaded event would be.
  QTimer::singleShot(0, this, &MainWindow::RunLoadedHandlers);
}

void MainWindow::RunLoadedHandlers() {
  // The error report is not waited for: a scan found on the command line is started right after
  // it.
  if (fake_scan_error_) RunDiscarded(ShowFakeScanErrorAsync(*fake_scan_error_));
  if (fake_scan_) {
    RunDiscarded(RunFakeScanAsync(*fake_scan_));
  } else if (initial_folder_) {
    RunDiscarded(ScanInitialFolderAsync(*initial_folder_));
  }
}

QCoro::Task<> MainWindow::ShowFakeScanErrorAsync(QString error) {
  QCoro::Task<> report = dialogs_->ShowErrorAsync(QString::fromUtf16(kFakeScanTitle), error);
  co_await std::move(report);
}

QCoro::Task<> MainWindow::RunFakeScanAsync(FakeScanArgs options) {
  const QPointer<MainWindow> self(this);
  std::optional<QString> failure;
  try {
    // Read and parsed on a pool thread; the window waits without blocking.
    QFuture<std::shared_ptr<const PlanFileSystem>> parsing =
        RunOnThreadPool([path = options.PlanPath, token = plan_reading_.get_token()] {
          return PlanFileSystem::ParseFile(path, token);
        });
    std::shared_ptr<const PlanFileSystem> plan = co_await parsing;
    std::optional<MainWindowViewModel::DriveStats> stats;
    if (options.CapacityBytes) {
      const int64_t capacity = *options.CapacityBytes;
      const int64_t used = plan->TotalBytes();
      stats =
          MainWindowViewModel::DriveStats{used, std::max<int64_t>(0, capacity - used), capacity};
    }
    if (!self) co_return;
    QCoro::Task<> scan = view_model_->OpenAsync(plan->Root(), plan, stats);
    co_await std::move(scan);
  } catch (...) {
    failure = MessageOf(std::current_exception());
  }
  if (!failure || !self) co_return;
  QCoro::Task<> report =
      dialogs_->ShowErrorAsync(QString::fromUtf16(kFakeScanFailedTitle), *failure);
  co_await std::move(report);
  if (self) view_model_->Progress().NotifyIdle();
}

QCoro::Task<> MainWindow::ScanInitialFolderAsync(std::string folder) {
  const QPointer<MainWindow> self(this);
  std::exception_ptr failure;
  try {
    QCoro::Task<> scan =
        view_model_->OpenAsync(folder, std::make_shared<RealFileSystem>(), std::nullopt);
    co_await std::move(scan);
  } catch (...) {
    // Keeps the exception itself alive past the catch block, so that the logger gets the original.
    failure = std::current_exception();
  }
  if (!failure) co_return;
  if (self) {
    ScanProgressViewModel* progress = &view_model_->Progress();
    // Queued with the progress object as context: it runs from the event loop, and is dropped if
    // that object is destroyed first.
    QTimer::singleShot(0, progress, [progress] { progress->NotifyIdle(); });
  }
  // Outside the check on the window, so the failure is logged even when the window is gone.
  CrashLogger::LogFatal(kInitialFolderContext, failure);
}

void MainWindow::RequestShutdown() {
  // Makes the running event loop return 0. The method is static, so the view model can hold it
  // without depending on the window's lifetime.
  if (QCoreApplication::instance() != nullptr) QCoreApplication::exit(0);
}

}  // namespace tamsek
