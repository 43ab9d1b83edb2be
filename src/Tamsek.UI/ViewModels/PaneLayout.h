#pragma once

#include <QString>
#include <cstdint>

#include "ViewModels/GridLength.h"
#include "ViewModels/SettingsStore.h"
#include "ViewModels/ViewModelBase.h"

namespace tamsek {

// Which of the main window's three panes show, whether the treemap shows the free space, the
// tree and list widths, and the content grid's five columns they give. Each change is written to
// the settings at once; a flag is notified, a width is not (the grid already has it). UI thread
// only.
class PaneLayout final : public ViewModelBase {
  Q_OBJECT

 public:
  enum class Pane { Tree, Middle, List };

  // The names PropertyChanged carries.
  struct Property {
    static inline const QString kTreePaneVisible = QStringLiteral("TreePaneVisible");
    static inline const QString kMiddlePaneVisible = QStringLiteral("MiddlePaneVisible");
    static inline const QString kListPaneVisible = QStringLiteral("ListPaneVisible");
    static inline const QString kFreeSpaceVisible = QStringLiteral("FreeSpaceVisible");
    static inline const QString kTreeColumnWidth = QStringLiteral("TreeColumnWidth");
    static inline const QString kTreeSplitterVisible = QStringLiteral("TreeSplitterVisible");
    static inline const QString kTreeSplitterWidth = QStringLiteral("TreeSplitterWidth");
    static inline const QString kMiddleColumnWidth = QStringLiteral("MiddleColumnWidth");
    static inline const QString kListSplitterVisible = QStringLiteral("ListSplitterVisible");
    static inline const QString kListSplitterWidth = QStringLiteral("ListSplitterWidth");
    static inline const QString kListColumnWidth = QStringLiteral("ListColumnWidth");
    static inline const QString kListPaneColumn = QStringLiteral("ListPaneColumn");
  };

  // The flags and widths the settings record holds; every change is saved to `settings`.
  explicit PaneLayout(SettingsStore& settings);

  bool IsVisible(Pane pane) const;
  // A change is notified, saved, and then the columns are notified.
  void SetVisible(Pane pane, bool visible);
  bool FreeSpaceVisible() const { return free_space_visible_; }
  // A change is notified and saved; answers whether the flag changed.
  bool SetFreeSpaceVisible(bool visible);
  double TreePaneWidth() const { return tree_pane_width_; }
  double ListPaneWidth() const { return list_pane_width_; }
  // Take a width the window laid a column out with, when its pane shows and it moved by half a
  // pixel or more, and save it.
  void TakeTreePaneWidth(double width);
  void TakeListPaneWidth(double width);

  bool TreeIsOnlyPane() const;
  GridLength TreeColumnWidth() const;
  bool TreeSplitterVisible() const;
  GridLength TreeSplitterWidth() const;
  GridLength MiddleColumnWidth() const;
  bool ListSplitterVisible() const;
  GridLength ListSplitterWidth() const;
  GridLength ListColumnWidth() const;
  int32_t ListPaneColumn() const;

  // Writes the flags and widths into the settings record and saves it.
  void Persist();
  // Notifies the columns' properties, in the grid's order.
  void RaiseLayoutChanged();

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
  static const QString& NameOf(Pane pane);

  SettingsStore& settings_;
  bool tree_pane_visible_;
  bool middle_pane_visible_;
  bool list_pane_visible_;
  bool free_space_visible_;
  double tree_pane_width_;
  double list_pane_width_;
};

}  // namespace tamsek
