#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Commands/RelayCommand.h"
#include "ViewModels/DirectoryNodeViewModel.h"
#include "ViewModels/ViewModelBase.h"
#include "model/DirectoryNode.h"

namespace tamsek {

// One step of the breadcrumb path: a directory's name as the node holds it (the whole root path
// for the scan root) and the directory itself. Equal when the names are and the nodes are the
// same node.
struct BreadcrumbSegment {
  std::string Name;
  DirectoryNode* Node = nullptr;
  // Keeps the node's tree alive as long as a bar may still show the segment.
  std::shared_ptr<const DirectoryNode> Tree;

  QString DisplayName() const { return DisplayText(Name); }
  // By name and node; the handle is not part of what a segment is.
  friend bool operator==(const BreadcrumbSegment& a, const BreadcrumbSegment& b) {
    return a.Name == b.Name && a.Node == b.Node;
  }
};

// What the treemap control and the breadcrumb bar show. The main view model sets every value;
// this holds no scan logic. All setters run on the UI thread.
class TreemapViewModel final : public ViewModelBase {
  Q_OBJECT

 public:
  // The names PropertyChanged carries.
  struct Property {
    static inline const QString kCurrentRoot = QStringLiteral("CurrentRoot");
    static inline const QString kHighlightedNode = QStringLiteral("HighlightedNode");
    static inline const QString kScanGeneration = QStringLiteral("ScanGeneration");
    static inline const QString kFreeSpaceBytes = QStringLiteral("FreeSpaceBytes");
    static inline const QString kDriveTotalBytes = QStringLiteral("DriveTotalBytes");
    static inline const QString kBreadcrumbSegments = QStringLiteral("BreadcrumbSegments");
  };

  using DrillAction = std::function<void(DirectoryNode*)>;

  // `drill` is what drilling into a directory does (the main view model selects it).
  explicit TreemapViewModel(DrillAction drill);

  // The directory whose contents the treemap lays out.
  const std::shared_ptr<DirectoryNodeViewModel>& CurrentRoot() const { return current_root_; }
  // A different root also renews the breadcrumbs and clears the highlight.
  void SetCurrentRoot(std::shared_ptr<DirectoryNodeViewModel> root);

  // A directory outlined as highlighted; null for none. The view model keeps a handle of its
  // tree while it is set.
  DirectoryNode* HighlightedNode() const { return highlighted_node_.get(); }
  void SetHighlightedNode(DirectoryNode* node);

  // Advanced on every refresh of the live tree: only its change means something.
  int32_t ScanGeneration() const { return scan_generation_; }
  void SetScanGeneration(int32_t generation);

  // The free bytes shown as the free-space tile; none hides the tile.
  std::optional<int64_t> FreeSpaceBytes() const { return free_space_bytes_; }
  void SetFreeSpaceBytes(std::optional<int64_t> bytes);
  std::optional<int64_t> DriveTotalBytes() const { return drive_total_bytes_; }
  void SetDriveTotalBytes(std::optional<int64_t> bytes);

  // Runs the drill action with its parameter (a DirectoryNode*); always enabled.
  RelayCommand<DirectoryNode*>& DrillToCommand() { return drill_to_command_; }

  // The path from the scan root down to the current root, both included; a new list on every
  // call, empty without a current root.
  std::vector<BreadcrumbSegment> BreadcrumbSegments() const;

 private:
  DrillAction drill_;
  std::shared_ptr<DirectoryNodeViewModel> current_root_;
  std::shared_ptr<DirectoryNode> highlighted_node_;
  int32_t scan_generation_ = 0;
  std::optional<int64_t> free_space_bytes_;
  std::optional<int64_t> drive_total_bytes_;
  RelayCommand<DirectoryNode*> drill_to_command_;
};

}  // namespace tamsek
