#include "ViewModels/TreemapViewModel.h"

#include <algorithm>
#include <utility>

namespace tamsek {

TreemapViewModel::TreemapViewModel(DrillAction drill)
    : drill_(std::move(drill)), drill_to_command_([this](DirectoryNode* node) { drill_(node); }) {}

void TreemapViewModel::SetCurrentRoot(std::shared_ptr<DirectoryNodeViewModel> root) {
  if (!SetField(current_root_, std::move(root), Property::kCurrentRoot)) return;
  OnPropertyChanged(Property::kBreadcrumbSegments);
  // Runs last, so the old root's highlight is cleared and its handle no longer keeps that tree
  // alive.
  SetHighlightedNode(nullptr);
}

void TreemapViewModel::SetHighlightedNode(DirectoryNode* node) {
  // Comparing raw pointers first avoids taking a handle and notifying for the same node.
  if (node == highlighted_node_.get()) return;
  highlighted_node_ = node ? node->Handle() : nullptr;
  OnPropertyChanged(Property::kHighlightedNode);
}

void TreemapViewModel::SetScanGeneration(int32_t generation) {
  SetField(scan_generation_, generation, Property::kScanGeneration);
}

void TreemapViewModel::SetFreeSpaceBytes(std::optional<int64_t> bytes) {
  SetField(free_space_bytes_, bytes, Property::kFreeSpaceBytes);
}

void TreemapViewModel::SetDriveTotalBytes(std::optional<int64_t> bytes) {
  SetField(drive_total_bytes_, bytes, Property::kDriveTotalBytes);
}

std::vector<BreadcrumbSegment> TreemapViewModel::BreadcrumbSegments() const {
  std::vector<BreadcrumbSegment> segments;
  if (!current_root_) return segments;
  for (DirectoryNode* node = &current_root_->Node(); node != nullptr; node = node->Parent()) {
    segments.push_back({std::string(node->Name()), node, node->Handle()});
  }
  std::reverse(segments.begin(), segments.end());
  return segments;
}

}  // namespace tamsek
