#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Services/ISelectableItem.h"
#include "ViewModels/ListRowList.h"
#include "ViewModels/ViewModelBase.h"
#include "model/DirectoryNode.h"
#include "model/ScanState.h"

namespace tamsek {

class DirectoryNodeViewModel;
using DirectoryNodeViewModelList = std::vector<std::shared_ptr<DirectoryNodeViewModel>>;

// The tree pane's wrapper of one directory node, made only when the user brings the directory
// into view. It copies no totals: every figure is read from the node when asked for, and
// Refresh re-announces them after the tree changed.
//
// The wrapper holds a handle of the scanned tree, so it and the nodes it hands out stay valid as
// long as it lives (in a parent's children, the selection, the history or the treemap). All
// members run on the UI thread while scan workers may be changing the node.
class DirectoryNodeViewModel final : public ViewModelBase, public ISelectableItem {
  Q_OBJECT

 public:
  // The names PropertyChanged carries.
  struct Property {
    static inline const QString kTotalBytes = QStringLiteral("TotalBytes");
    static inline const QString kTotalItems = QStringLiteral("TotalItems");
    static inline const QString kTotalBytesFormatted = QStringLiteral("TotalBytesFormatted");
    static inline const QString kHasIssues = QStringLiteral("HasIssues");
    static inline const QString kState = QStringLiteral("State");
    static inline const QString kIsExpanded = QStringLiteral("IsExpanded");
    static inline const QString kChildren = QStringLiteral("Children");
    static inline const QString kListRows = QStringLiteral("ListRows");
  };

  explicit DirectoryNodeViewModel(DirectoryNode& node);

  DirectoryNode& Node() const { return *node_; }

  // The node's name; for the scan root the whole root path.
  std::string_view Name() const override { return node_->Name(); }
  // Computed on the first call, then kept.
  std::string FullPath() const override;
  int64_t SizeBytes() const override { return TotalBytes(); }
  std::optional<int64_t> ItemCount() const override { return TotalItems(); }
  bool IsDirectory() const override { return true; }
  bool IsListRow() const override { return false; }
  DirectoryNode* Directory() const override { return node_.get(); }
  DirectoryNode* ContainingDirectory() const override { return node_->Parent(); }

  int64_t TotalBytes() const { return node_->TotalBytes(); }
  int64_t TotalItems() const { return node_->TotalItems(); }
  QString TotalBytesFormatted() const;
  // Whether an issue was recorded for this very directory (not for one below it).
  bool HasIssues() const { return node_->Issues() != nullptr; }
  ScanState State() const { return node_->State(); }

  bool IsExpanded() const { return is_expanded_; }
  void SetIsExpanded(bool expanded);

  // Wrappers of the node's subdirectories in the order of the node's snapshot; made on the
  // first call and kept until Refresh sees their number change (the reference is valid until
  // then).
  const DirectoryNodeViewModelList& Children();
  // The node's subdirectories, largest first, then its files, largest first; a new list with
  // figures read now on every call.
  ListRowList ListRows() const;

  // Re-announces the figures after the tree changed; rebuilds the children when their number
  // changed and announces "ListRows" when the number of entries changed.
  void Refresh();
  // Refresh here and, depth first, on every wrapper below whose children were already made.
  void RefreshTreeBranch();

  // The wrapper of `node` at or below `top`, found by node identity from `top` down (making
  // wrappers along the path; with `expand` also expanding every ancestor); null when `node` is
  // not in `top`'s tree or its subtree was removed.
  static std::shared_ptr<DirectoryNodeViewModel> FindWrapper(
      const std::shared_ptr<DirectoryNodeViewModel>& top, DirectoryNode* node, bool expand);

 private:
  DirectoryNodeViewModelList MakeChildren() const;
  int32_t EntryCount() const;

  std::shared_ptr<DirectoryNode> node_;
  std::optional<DirectoryNodeViewModelList> children_;
  mutable std::optional<std::string> full_path_;
  // The number of entries the last "ListRows" notification stood for.
  int32_t announced_entry_count_ = -1;
  bool is_expanded_ = false;
};

}  // namespace tamsek
