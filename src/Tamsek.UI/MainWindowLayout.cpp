// The main window's layout: the toolbar, the issue banner, the content columns and the status
// line, and how the theme resources style them.
#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QSvgRenderer>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>

#include "Controls/BreadcrumbBar.h"
#include "Controls/ColumnGrid.h"
#include "Controls/ListRowDelegate.h"
#include "Controls/ThemeLook.h"
#include "Controls/ToolbarButton.h"
#include "Controls/TreeRowDelegate.h"
#include "Controls/TreemapControl.h"
#include "MainWindowLayout.h"
#include "Theming/ThemeResources.h"
#include "Theming/ToolbarGeometries.h"

namespace tamsek {
namespace {

// Also the size the settings gear is shown at, so it matches the smallest image that GearIcon
// renders.
constexpr QSize kLabelledIconSize(14, 14);
constexpr QSize kToggleIconSize(16, 16);
constexpr QSize kSwatchSize(11, 11);
constexpr int kToolbarMinHeight = 44;
// Given to each separator once, when it is built; ApplyTheme does not recolour them, so the rules
// keep this grey in every theme.
constexpr QRgb kSeparatorColor = 0xFF444444;

// The settings button's gear, on the same 24 × 24 grid as the toolbar's icons.
constexpr auto kGearPath =
    "M 19.58,8.86 L 22.8,9.9 22.8,14.1 19.58,15.14 19.58,15.14 21.12,18.15 18.15,21.12 "
    "15.14,19.58 15.14,19.58 14.1,22.8 9.9,22.8 8.86,19.58 8.86,19.58 5.85,21.12 2.88,18.15 "
    "4.42,15.14 4.42,15.14 1.2,14.1 1.2,9.9 4.42,8.86 4.42,8.86 2.88,5.85 5.85,2.88 8.86,4.42 "
    "8.86,4.42 9.9,1.2 14.1,1.2 15.14,4.42 15.14,4.42 18.15,2.88 21.12,5.85 19.58,8.86 Z "
    "M 15.6,12 A 3.6,3.6 0 1 0 8.4,12 A 3.6,3.6 0 1 0 15.6,12 Z";

// Puts the colour and the path into a small SVG and renders it once per size. The colour is baked
// into the pixels, so a theme change needs a new icon. QColor::name() yields #rrggbb, so a
// translucent colour comes out opaque.
QIcon GearIcon(const QColor& color) {
  // The even-odd rule leaves the inner circle of the path unfilled, which makes the hole in the
  // gear.
  const QString svg = QStringLiteral(
                          "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'>"
                          "<path fill-rule='evenodd' fill='%1' d='%2'/></svg>")
                          .arg(color.name(), QString::fromLatin1(kGearPath));
  QSvgRenderer renderer(svg.toUtf8());
  QIcon icon;
  // One, two and three times the 14-pixel icon size, so that QIcon has a sharp image at display
  // scales of 100, 200 and 300 percent.
  for (int size : {14, 28, 42}) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, and the SVG covers only part of them.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    // The painter has to let go of the image before its pixels are converted to a pixmap.
    painter.end();
    icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

// The parent owns the frame, but the caller still has to place it in a layout. Without the
// automatic fill, a plain frame would not paint the Window colour that SetBackground gives it.
QFrame* Panel(QWidget& parent, const char* name) {
  auto* frame = new QFrame(&parent);
  frame->setObjectName(QString::fromLatin1(name));
  frame->setAutoFillBackground(true);
  return frame;
}

// Sets both roles because frames fill themselves from Window and item views from Base. Starting
// from the widget's current palette keeps its other roles, so this and SetForeground can be used
// on one widget in either order.
void SetBackground(QWidget& widget, const QColor& color) {
  QPalette palette = widget.palette();
  palette.setColor(QPalette::Window, color);
  palette.setColor(QPalette::Base, color);
  widget.setPalette(palette);
}

// Labels draw their text with WindowText, item views with Text; setting both lets one helper serve
// either kind.
void SetForeground(QWidget& widget, const QColor& color) {
  QPalette palette = widget.palette();
  palette.setColor(QPalette::WindowText, color);
  palette.setColor(QPalette::Text, color);
  widget.setPalette(palette);
}

}  // namespace

// With load_layout false no widget is made: layout_ is left as it was, the elements are looked up
// among the children the window already has, and the theme is not connected.
void MainWindow::InitializeComponent(bool load_layout) {
  if (load_layout) {
    layout_ = std::make_unique<Layout>();
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    BuildToolbar(*this);
    BuildBanner(*this);
    BuildContent(*this);
    BuildStatusLine(*this);
    rows->addWidget(layout_->toolbar);
    rows->addWidget(layout_->banner);
    // The only row with a stretch factor, so the content takes the height that the toolbar, banner
    // and status line leave over.
    rows->addWidget(layout_->columns, 1);
    rows->addWidget(layout_->status);
    BuildContextMenu();
  }
  // Runs after the builders because it looks up widgets they create, and before the theme is
  // connected because ApplyTheme dereferences the tree, the list and the status text through
  // elements_.
  elements_ = FindElements(*this);
  if (load_layout) {
    connect(&resources_, &ThemeResources::Changed, this, &MainWindow::ApplyTheme);
    // The signal reports later changes only, so the first styling is done by hand.
    ApplyTheme();
  }
}

// Nests two rows: the inner one holds the buttons on the left, and the outer one adds a stretch
// and then the settings button. Glyphs and paddings are left to ApplyTheme, since they depend on
// the theme.
void MainWindow::BuildToolbar(QWidget& parent) {
  Layout& l = *layout_;
  l.toolbar = Panel(parent, "Toolbar");
  l.toolbar->setMinimumHeight(kToolbarMinHeight);
  auto* columns = new QHBoxLayout(l.toolbar);
  auto* stack = new QHBoxLayout;
  stack->setSpacing(6);
  columns->addLayout(stack);
  columns->addStretch(1);

  // Appends to the inner row, so the order of the calls below is the order on screen. A null
  // label, icon or tip leaves that part unset.
  auto button = [&](const char16_t* label, const char* icon, const char16_t* tip = nullptr) {
    auto* b = new ToolbarButton(l.toolbar);
    if (label != nullptr) b->setText(QString::fromUtf16(label));
    if (tip != nullptr) b->setToolTip(QString::fromUtf16(tip));
    // Only the resource key is noted here; ApplyTheme walks this list to draw each icon in the
    // current text colour.
    if (icon != nullptr) l.icon_buttons.emplace_back(b, QString::fromLatin1(icon));
    stack->addWidget(b);
    return b;
  };
  auto separator = [&] {
    auto* rule = new QFrame(l.toolbar);
    rule->setFixedWidth(1);
    rule->setAutoFillBackground(true);
    SetBackground(*rule, QColor::fromRgba(kSeparatorColor));
    l.separators.push_back(rule);
    auto* holder = new QVBoxLayout;
    // The left margin of 6 and the row's spacing of 6 put 12 pixels between the rule and the
    // button before it, and the same on the other side.
    holder->setContentsMargins(6, 2, 6, 2);
    holder->addWidget(rule);
    // The stack's own spacing stands beside the margins.
    stack->addLayout(holder);
  };
  l.open_disk = button(u"Open disk", "IconDisk");
  l.open = button(u"Open", "IconOpen");
  l.rescan = button(u"Rescan", "IconRescan");
  l.stop = button(u"Stop", "IconStop");
  separator();
  l.up = button(u"Up", "IconUp", u"Go up one directory");
  l.reset_zoom = button(u"Reset zoom", "IconZoom", u"Reset treemap zoom (Esc)");
  l.reset_zoom->setObjectName(QString::fromLatin1(kResetZoomButton));
  separator();
  l.tree_toggle = button(nullptr, "IconTree", u"Toggle tree pane");
  l.treemap_toggle = button(nullptr, "IconTreemap", u"Toggle treemap pane");
  l.list_toggle = button(nullptr, "IconList", u"Toggle list pane");
  separator();
  // Has no icon key and so stays out of icon_buttons; ApplyTheme gives it a colour swatch and its
  // padding separately.
  l.free_space_toggle =
      button(u"Free space", nullptr, u"Show free disk space in the treemap (drive scans)");
  for (ToolbarButton* toggle :
       {l.tree_toggle, l.treemap_toggle, l.list_toggle, l.free_space_toggle}) {
    toggle->setCheckable(true);
  }

  l.settings = new ToolbarButton(l.toolbar);
  l.settings->setToolTip(QStringLiteral("Settings"));
  // The width is fixed while the vertical policy lets the button fill the toolbar's height;
  // ApplyTheme sets its glyph but no padding.
  l.settings->setFixedWidth(32);
  l.settings->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  columns->addWidget(l.settings);
}

// Stacks the message row above a one-pixel rule that closes the banner at the bottom. The message
// starts out empty, and the colours come from ApplyTheme.
void MainWindow::BuildBanner(QWidget& parent) {
  Layout& l = *layout_;
  l.banner = Panel(parent, "IssueBanner");
  auto* rows = new QVBoxLayout(l.banner);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  auto* columns = new QHBoxLayout;
  columns->setContentsMargins(10, 6, 10, 6);
  columns->setSpacing(0);
  l.banner_rule = new QFrame(l.banner);
  l.banner_rule->setFixedHeight(1);
  l.banner_rule->setAutoFillBackground(true);
  rows->addLayout(columns);
  rows->addWidget(l.banner_rule);
  l.banner_mark = new QLabel(QStringLiteral("⚠"), l.banner);
  // The row's own spacing is zero, so this right margin of 8 is what separates the mark from the
  // message.
  l.banner_mark->setContentsMargins(0, 0, 8, 0);
  l.banner_message = new QLabel(l.banner);
  // Together with the stretch factor below, this lets a long message use the free width and then
  // wrap instead of widening the window.
  l.banner_message->setWordWrap(true);
  l.banner_message->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // Adds its gap of 8 and the button to the end of the row, so it may be called only once the mark
  // and the message are in place.
  auto button = [&](const char16_t* label) {
    auto* b = new ToolbarButton(l.banner);
    b->setText(QString::fromUtf16(label));
    columns->addSpacing(8);
    columns->addWidget(b, 0, Qt::AlignVCenter);
    return b;
  };
  columns->addWidget(l.banner_mark, 0, Qt::AlignVCenter);
  columns->addWidget(l.banner_message, 1, Qt::AlignVCenter);
  l.relaunch = button(u"Relaunch elevated");
  l.view_issues = button(u"View issues");
  l.dismiss = button(u"✕");
  l.dismiss->setAutoRaise(true);
  l.dismiss->setToolTip(QStringLiteral("Dismiss for this scan"));
}

// Creates three panes and the two splitters between them, then assigns all five to grid columns at
// the end. The tree, the treemap and the list are named but not kept in Layout; ApplyTheme reaches
// the tree and the list through elements_.
void MainWindow::BuildContent(QWidget& parent) {
  Layout& l = *layout_;
  l.columns = new ColumnGrid(&parent);
  l.columns->setObjectName(QString::fromLatin1(kContentColumns));

  l.tree_pane = Panel(*l.columns, "TreePaneBorder");
  auto* tree = new QTreeView(l.tree_pane);
  tree->setObjectName(QString::fromLatin1(kTreePane));
  tree->setHeaderHidden(true);
  tree->setFrameShape(QFrame::NoFrame);
  tree->setItemDelegate(new TreeRowDelegate(resources_, tree));
  // Lets the view measure one row and reuse its height, which matters for large trees; it holds
  // only as long as the delegate gives every row the same height.
  tree->setUniformRowHeights(true);
  tree->setContextMenuPolicy(Qt::CustomContextMenu);
  // The column grows with its widest visible content and is not stretched to the pane, so deep or
  // long names scroll sideways instead of being cut off.
  tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  tree->header()->setStretchLastSection(false);
  auto* tree_box = new QVBoxLayout(l.tree_pane);
  tree_box->setContentsMargins(0, 0, 0, 0);
  tree_box->addWidget(tree);

  l.tree_splitter = new GridSplitter(*l.columns);

  l.treemap_pane = Panel(*l.columns, "TreemapPaneBorder");
  auto* treemap_rows = new QVBoxLayout(l.treemap_pane);
  treemap_rows->setContentsMargins(0, 0, 0, 0);
  treemap_rows->setSpacing(0);
  l.breadcrumb = new BreadcrumbBar(resources_, l.treemap_pane);
  auto* treemap = new TreemapControl(l.treemap_pane);
  treemap->setObjectName(QString::fromLatin1(kTreemapHost));
  treemap->setContextMenuPolicy(Qt::CustomContextMenu);
  treemap_rows->addWidget(l.breadcrumb);
  // The breadcrumb keeps its natural height and the treemap takes the rest of the pane.
  treemap_rows->addWidget(treemap, 1);

  l.list_splitter = new GridSplitter(*l.columns);

  l.list_pane = Panel(*l.columns, "ListPaneBorder");
  auto* list = new QTableView(l.list_pane);
  list->setObjectName(QString::fromLatin1(kListPane));
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setShowGrid(false);
  // Clicking a header section makes the view ask its model to sort by that column.
  list->setSortingEnabled(true);
  list->setFrameShape(QFrame::NoFrame);
  list->setWordWrap(false);
  list->verticalHeader()->hide();
  list->horizontalHeader()->setSectionsMovable(false);
  list->horizontalHeader()->setHighlightSections(false);
  list->setItemDelegate(new ListRowDelegate(resources_, list));
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* list_box = new QVBoxLayout(l.list_pane);
  list_box->setContentsMargins(0, 0, 0, 0);
  list_box->addWidget(list);

  // Panes take the even columns and splitters the odd ones, so each splitter lies between the two
  // panes it separates.
  l.columns->SetColumn(l.tree_pane, 0);
  l.columns->SetColumn(l.tree_splitter, 1);
  l.columns->SetColumn(l.treemap_pane, 2);
  l.columns->SetColumn(l.list_splitter, 3);
  l.columns->SetColumn(l.list_pane, 4);
}

// Puts the text above a thin progress bar. The margins are set by ApplyTheme, and the label is
// reached there through elements_.
void MainWindow::BuildStatusLine(QWidget& parent) {
  Layout& l = *layout_;
  l.status = Panel(parent, "StatusLine");
  auto* rows = new QVBoxLayout(l.status);
  rows->setSpacing(4);  // above the progress bar, only while it shows
  auto* text = new QLabel(l.status);
  text->setObjectName(QString::fromLatin1(kStatusTextBlock));
  l.progress = new QProgressBar(l.status);
  // The bar counts in thousandths: a value of 250 fills a quarter of it.
  l.progress->setRange(0, 1000);
  l.progress->setTextVisible(false);
  l.progress->setFixedHeight(4);
  l.progress->setContentsMargins(0, 0, 0, 0);
  rows->addWidget(text);
  rows->addWidget(l.progress);
}

// Builds one menu owned by the window and keeps its entries in Layout; nothing is connected to
// them here.
void MainWindow::BuildContextMenu() {
  Layout& l = *layout_;
  item_context_menu_ = new QMenu(this);
  item_context_menu_->setObjectName(QStringLiteral("ItemContextMenu"));
  l.open_action = item_context_menu_->addAction(QStringLiteral("Open"));
  l.open_folder_action = item_context_menu_->addAction(QStringLiteral("Open folder"));
  l.delete_action = item_context_menu_->addAction(QStringLiteral("Delete"));
  // Shown as the menu's gesture; the window's own Delete key runs the command.
  l.delete_action->setShortcut(QKeySequence::Delete);
  // With a window-wide context this shortcut and the window's own Delete key would both match, and
  // Qt treats such a key press as ambiguous and triggers neither.
  l.delete_action->setShortcutContext(Qt::WidgetShortcut);
  l.delete_action->setShortcutVisibleInContextMenu(true);
  item_context_menu_->addSeparator();
  l.properties_action = item_context_menu_->addAction(QStringLiteral("Properties"));
  item_context_menu_->addSeparator();
  l.copy_path_action = item_context_menu_->addAction(QStringLiteral("Copy path"));
}

void MainWindow::ApplyTheme() {
  if (!layout_) return;
  Layout& l = *layout_;
  const ThemeResources& r = resources_;
  const QColor text = ThemeBrushColor(r, QStringLiteral("BrushTextPrimary"));
  const QMargins button_padding = ThemeThickness(r, QStringLiteral("DensityPaddingButton"));
  const QMargins small_padding = ThemeThickness(r, QStringLiteral("DensityPaddingButtonSmall"));

  SetBackground(*l.toolbar, ThemeBrushColor(r, QStringLiteral("BrushBackgroundToolbar")));
  l.toolbar->layout()->setContentsMargins(ThemeThickness(r, QStringLiteral("DensityPadding")));
  // A toggle that is on is filled with the accent, its content in whichever ink reads on it.
  const QColor accent = ThemeBrushColor(r, QStringLiteral("BrushAccent"));
  const QColor on_accent =
      InkOn(accent, text, ThemeBrushColor(r, QStringLiteral("BrushBackgroundPrimary")));
  for (auto& [button, key] : l.icon_buttons) {
    const bool toggle =
        button == l.tree_toggle || button == l.treemap_toggle || button == l.list_toggle;
    button->SetGlyph(ToolbarGeometries::Icon(key, text, toggle ? on_accent : QColor()),
                     toggle ? kToggleIconSize : kLabelledIconSize);
    button->SetPadding(toggle ? small_padding : button_padding);
    if (toggle) button->SetCheckedColors(accent, on_accent);
  }
  l.free_space_toggle->SetSwatch(kSwatchSize, text);
  l.free_space_toggle->SetPadding(button_padding);
  l.free_space_toggle->SetCheckedColors(accent, on_accent);
  l.settings->SetGlyph(GearIcon(text), kLabelledIconSize);

  SetBackground(*l.banner, ThemeBrushColor(r, QStringLiteral("BrushBackgroundPanel")));
  SetBackground(*l.banner_rule, ThemeBrushColor(r, QStringLiteral("BrushSplitter")));
  SetForeground(*l.banner_mark, ThemeBrushColor(r, QStringLiteral("BrushTextWarning")));
  SetForeground(*l.banner_message, text);
  l.relaunch->SetPadding(button_padding);
  l.view_issues->SetPadding(button_padding);
  l.dismiss->SetPadding(small_padding);

  const QColor panel = ThemeBrushColor(r, QStringLiteral("BrushBackgroundPanel"));
  const QColor splitter = ThemeBrushColor(r, QStringLiteral("BrushSplitter"));
  const int thickness = static_cast<int>(ThemeNumber(r, QStringLiteral("SplitterThickness"), 4));
  SetBackground(*l.tree_pane, panel);
  SetBackground(*elements_.tree, panel);
  SetBackground(*l.treemap_pane, ThemeBrushColor(r, QStringLiteral("BrushBackgroundPrimary")));
  SetBackground(*l.list_pane, panel);
  SetBackground(*elements_.list, panel);
  SetForeground(*elements_.list, text);
  for (GridSplitter* handle : {l.tree_splitter, l.list_splitter}) {
    handle->SetThickness(thickness);
    handle->SetColor(splitter);
  }
  // The list's rows take their height from the application's style, which follows the theme.
  // The tree's rows take their height from the delegate, which reads the theme on each call.
  elements_.tree->doItemsLayout();

  SetBackground(*l.status, ThemeBrushColor(r, QStringLiteral("BrushBackgroundStatus")));
  l.status->layout()->setContentsMargins(small_padding);
  SetForeground(*elements_.status_text, text);
  QPalette bar = l.progress->palette();
  bar.setColor(QPalette::Highlight, ThemeBrushColor(r, QStringLiteral("BrushAccent")));
  l.progress->setPalette(bar);
  layout()->invalidate();
}

}  // namespace tamsek
