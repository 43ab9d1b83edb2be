#include "ViewModels/PaneLayout.h"

#include <cmath>

namespace tamsek {
namespace {

// Stores `value` when it differs; answers whether it did.
bool Store(bool& field, bool value) {
  if (field == value) return false;
  field = value;
  return true;
}

bool IsNewWidth(bool pane_visible, double width, double stored) {
  return pane_visible && std::isfinite(width) && width > 0 && std::abs(width - stored) >= 0.5;
}

}  // namespace

PaneLayout::PaneLayout(const UserConfig& settings)
    : tree_pane_visible_(settings.TreePaneVisible),
      middle_pane_visible_(settings.MiddlePaneVisible),
      list_pane_visible_(settings.ListPaneVisible),
      free_space_visible_(settings.FreeSpaceVisible),
      tree_pane_width_(settings.TreePaneWidth),
      list_pane_width_(settings.ListPaneWidth) {}

bool PaneLayout::IsVisible(Pane pane) const { return FlagOf(*this, pane); }

bool PaneLayout::SetVisible(Pane pane, bool visible) { return Store(FlagOf(*this, pane), visible); }

bool PaneLayout::SetFreeSpaceVisible(bool visible) { return Store(free_space_visible_, visible); }

bool PaneLayout::TakeTreePaneWidth(double width) {
  if (!IsNewWidth(tree_pane_visible_, width, tree_pane_width_)) return false;
  tree_pane_width_ = width;
  return true;
}

bool PaneLayout::TakeListPaneWidth(double width) {
  if (!IsNewWidth(list_pane_visible_, width, list_pane_width_)) return false;
  list_pane_width_ = width;
  return true;
}

bool PaneLayout::TreeIsOnlyPane() const {
  return tree_pane_visible_ && !middle_pane_visible_ && !list_pane_visible_;
}

GridLength PaneLayout::TreeColumnWidth() const {
  if (!tree_pane_visible_) return GridLength::Pixels(0);
  if (TreeIsOnlyPane()) return GridLength::Stars(1);
  return GridLength::Pixels(tree_pane_width_);
}

bool PaneLayout::TreeSplitterVisible() const {
  return tree_pane_visible_ && (middle_pane_visible_ || list_pane_visible_);
}

GridLength PaneLayout::TreeSplitterWidth() const {
  return TreeSplitterVisible() ? GridLength::Automatic() : GridLength::Pixels(0);
}

GridLength PaneLayout::MiddleColumnWidth() const {
  return middle_pane_visible_ || list_pane_visible_ ? GridLength::Stars(1) : GridLength::Pixels(0);
}

bool PaneLayout::ListSplitterVisible() const { return middle_pane_visible_ && list_pane_visible_; }

GridLength PaneLayout::ListSplitterWidth() const {
  return ListSplitterVisible() ? GridLength::Automatic() : GridLength::Pixels(0);
}

GridLength PaneLayout::ListColumnWidth() const {
  return ListSplitterVisible() ? GridLength::Pixels(list_pane_width_) : GridLength::Pixels(0);
}

int32_t PaneLayout::ListPaneColumn() const { return middle_pane_visible_ ? 4 : 2; }

UserConfig PaneLayout::AppliedTo(UserConfig settings) const {
  settings.TreePaneVisible = tree_pane_visible_;
  settings.MiddlePaneVisible = middle_pane_visible_;
  settings.ListPaneVisible = list_pane_visible_;
  settings.FreeSpaceVisible = free_space_visible_;
  settings.TreePaneWidth = tree_pane_width_;
  settings.ListPaneWidth = list_pane_width_;
  return settings;
}

}  // namespace tamsek
