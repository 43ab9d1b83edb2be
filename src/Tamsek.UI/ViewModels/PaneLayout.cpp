#include "ViewModels/PaneLayout.h"

#include <cmath>
#include <utility>

namespace tamsek {
namespace {

bool IsNewWidth(bool pane_visible, double width, double stored) {
  return pane_visible && std::isfinite(width) && width > 0 && std::abs(width - stored) >= 0.5;
}

}  // namespace

PaneLayout::PaneLayout(SettingsStore& settings)
    : settings_(settings),
      tree_pane_visible_(settings.Record().TreePaneVisible),
      middle_pane_visible_(settings.Record().MiddlePaneVisible),
      list_pane_visible_(settings.Record().ListPaneVisible),
      free_space_visible_(settings.Record().FreeSpaceVisible),
      tree_pane_width_(settings.Record().TreePaneWidth),
      list_pane_width_(settings.Record().ListPaneWidth) {}

bool PaneLayout::IsVisible(Pane pane) const { return FlagOf(*this, pane); }

const QString& PaneLayout::NameOf(Pane pane) {
  switch (pane) {
    case Pane::Tree:
      return Property::kTreePaneVisible;
    case Pane::Middle:
      return Property::kMiddlePaneVisible;
    case Pane::List:
      break;
  }
  return Property::kListPaneVisible;
}

void PaneLayout::SetVisible(Pane pane, bool visible) {
  if (!SetField(FlagOf(*this, pane), visible, NameOf(pane))) return;
  Persist();
  RaiseLayoutChanged();
}

bool PaneLayout::SetFreeSpaceVisible(bool visible) {
  if (!SetField(free_space_visible_, visible, Property::kFreeSpaceVisible)) return false;
  Persist();
  return true;
}

void PaneLayout::TakeTreePaneWidth(double width) {
  if (!IsNewWidth(tree_pane_visible_, width, tree_pane_width_)) return;
  tree_pane_width_ = width;
  Persist();
}

void PaneLayout::TakeListPaneWidth(double width) {
  if (!IsNewWidth(list_pane_visible_, width, list_pane_width_)) return;
  list_pane_width_ = width;
  Persist();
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

void PaneLayout::Persist() {
  UserConfig changed = settings_.Record();
  changed.TreePaneVisible = tree_pane_visible_;
  changed.MiddlePaneVisible = middle_pane_visible_;
  changed.ListPaneVisible = list_pane_visible_;
  changed.FreeSpaceVisible = free_space_visible_;
  changed.TreePaneWidth = tree_pane_width_;
  changed.ListPaneWidth = list_pane_width_;
  settings_.Replace(std::move(changed));
}

void PaneLayout::RaiseLayoutChanged() {
  for (const QString* name :
       {&Property::kTreeColumnWidth, &Property::kTreeSplitterVisible, &Property::kTreeSplitterWidth,
        &Property::kMiddleColumnWidth, &Property::kListSplitterVisible,
        &Property::kListSplitterWidth, &Property::kListColumnWidth, &Property::kListPaneColumn}) {
    OnPropertyChanged(*name);
  }
}

}  // namespace tamsek
