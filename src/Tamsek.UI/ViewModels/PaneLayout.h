#pragma once

#include <cstdint>

#include "Configuration/UserConfig.h"
#include "ViewModels/GridLength.h"

namespace tamsek {

// Which of the main window's three panes show, whether the treemap shows the free space, the
// tree and list widths, and the content grid's five columns they give. A value: its owner
// notifies the changes and writes them to the settings.
class PaneLayout {
 public:
  enum class Pane { Tree, Middle, List };

  // Every pane and the free space showing, at the default widths.
  PaneLayout() = default;
  // The flags and widths the settings record holds.
  explicit PaneLayout(const UserConfig& settings);

  bool IsVisible(Pane pane) const;
  // Answers whether the flag changed.
  bool SetVisible(Pane pane, bool visible);
  bool FreeSpaceVisible() const { return free_space_visible_; }
  bool SetFreeSpaceVisible(bool visible);
  double TreePaneWidth() const { return tree_pane_width_; }
  double ListPaneWidth() const { return list_pane_width_; }
  // Take a width the window laid a column out with, when its pane shows and it moved by half a
  // pixel or more; answer whether it was taken.
  bool TakeTreePaneWidth(double width);
  bool TakeListPaneWidth(double width);

  bool TreeIsOnlyPane() const;
  GridLength TreeColumnWidth() const;
  bool TreeSplitterVisible() const;
  GridLength TreeSplitterWidth() const;
  GridLength MiddleColumnWidth() const;
  bool ListSplitterVisible() const;
  GridLength ListSplitterWidth() const;
  GridLength ListColumnWidth() const;
  int32_t ListPaneColumn() const;

  // `settings` with this layout's flags and widths.
  UserConfig AppliedTo(UserConfig settings) const;

 private:
  // The flag of `pane`, of a const or a changeable layout.
  template <typename Self>
  static auto& FlagOf(Self& self, Pane pane) {
    switch (pane) {
      case Pane::Tree:
        return self.tree_pane_visible_;
      case Pane::Middle:
        return self.middle_pane_visible_;
      case Pane::List:
        break;
    }
    return self.list_pane_visible_;
  }

  bool tree_pane_visible_ = true;
  bool middle_pane_visible_ = true;
  bool list_pane_visible_ = true;
  bool free_space_visible_ = true;
  double tree_pane_width_ = UserConfig::kDefaultTreePaneWidth;
  double list_pane_width_ = UserConfig::kDefaultListPaneWidth;
};

}  // namespace tamsek
