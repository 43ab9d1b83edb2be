#pragma once

#include <QString>
#include <utility>
#include <vector>

#include "MainWindow.h"

class QAction;

namespace tamsek {

// The widgets of the main window's layout that its code binds and restyles.
struct MainWindow::Layout {
  // Toolbar.
  QFrame* toolbar = nullptr;
  ToolbarButton* open_disk = nullptr;
  ToolbarButton* open = nullptr;
  ToolbarButton* rescan = nullptr;
  ToolbarButton* stop = nullptr;
  ToolbarButton* up = nullptr;
  ToolbarButton* reset_zoom = nullptr;
  ToolbarButton* tree_toggle = nullptr;
  ToolbarButton* treemap_toggle = nullptr;
  ToolbarButton* list_toggle = nullptr;
  ToolbarButton* free_space_toggle = nullptr;
  ToolbarButton* settings = nullptr;
  // The buttons with an icon resource, and its key.
  std::vector<std::pair<ToolbarButton*, QString>> icon_buttons;
  std::vector<QFrame*> separators;

  // Issue banner.
  QFrame* banner = nullptr;
  QFrame* banner_rule = nullptr;
  QLabel* banner_mark = nullptr;
  QLabel* banner_message = nullptr;
  ToolbarButton* relaunch = nullptr;
  ToolbarButton* view_issues = nullptr;
  ToolbarButton* dismiss = nullptr;

  // Content.
  ColumnGrid* columns = nullptr;
  QFrame* tree_pane = nullptr;
  GridSplitter* tree_splitter = nullptr;
  QFrame* treemap_pane = nullptr;
  BreadcrumbBar* breadcrumb = nullptr;
  GridSplitter* list_splitter = nullptr;
  QFrame* list_pane = nullptr;

  // The shared context menu's entries.
  QAction* open_action = nullptr;
  QAction* open_folder_action = nullptr;
  QAction* delete_action = nullptr;
  QAction* properties_action = nullptr;
  QAction* copy_path_action = nullptr;

  // Status line.
  QFrame* status = nullptr;
  QProgressBar* progress = nullptr;
};

}  // namespace tamsek
