#include "ViewModels/DirectoryNodeViewModel.h"

#include <utility>
#include <vector>

#include "util/ByteFormatter.h"

namespace tamsek {

DirectoryNodeViewModel::DirectoryNodeViewModel(DirectoryNode& node) : node_(node.Handle()) {}

std::string DirectoryNodeViewModel::FullPath() const {
  if (!full_path_) full_path_ = node_->FullPath();
  return *full_path_;
}

QString DirectoryNodeViewModel::TotalBytesFormatted() const {
  return QString::fromStdString(ByteFormatter::Format(TotalBytes()));
}

void DirectoryNodeViewModel::SetIsExpanded(bool expanded) {
  SetField(is_expanded_, expanded, Property::kIsExpanded);
}

const DirectoryNodeViewModelList& DirectoryNodeViewModel::Children() {
  if (!children_) children_ = MakeChildren();
  return *children_;
}

DirectoryNodeViewModelList DirectoryNodeViewModel::MakeChildren() const {
  DirectoryNodeViewModelList children;
  // Taken once, so that the reserved size and the loop see the same list.
  const auto subdirectories = node_->Subdirectories();
  children.reserve(subdirectories.size());
  for (DirectoryNode* child : subdirectories) {
    children.push_back(std::make_shared<DirectoryNodeViewModel>(*child));
  }
  return children;
}

ListRowList DirectoryNodeViewModel::ListRows() const {
  // Every figure is read once here: the builder orders the rows by these values, never by live
  // totals (those may change between two comparisons while the scan runs).
  const int64_t total = node_->TotalBytes();
  const auto subdirectories = node_->Subdirectories();
  const FileList files = node_->Files();
  ListRowList::Builder rows(*node_, total, subdirectories.size(), files.size());
  for (DirectoryNode* child : subdirectories) {
    rows.AddDirectory(*child, child->TotalBytes(), child->TotalItems(), child->Issues() != nullptr);
  }
  for (const FileEntryView& file : files) rows.AddFile(file.Name, file.SizeBytes);
  // Finish is called on an rvalue: the builder is used up here.
  return std::move(rows).Finish();
}

int32_t DirectoryNodeViewModel::EntryCount() const {
  return static_cast<int32_t>(node_->Subdirectories().size() + node_->Files().size());
}

void DirectoryNodeViewModel::Refresh() {
  // Children nobody asked for are not made here. The test is on the number alone, and a rebuild
  // makes new wrappers for all subdirectories, including those that had one.
  if (children_ && children_->size() != node_->Subdirectories().size()) {
    children_ = MakeChildren();
    OnPropertyChanged(Property::kChildren);
  }
  OnPropertyChanged(Property::kTotalBytes);
  OnPropertyChanged(Property::kTotalItems);
  OnPropertyChanged(Property::kTotalBytesFormatted);
  OnPropertyChanged(Property::kHasIssues);
  OnPropertyChanged(Property::kState);
  const int32_t entries = EntryCount();
  // The stored count starts at -1, so the first Refresh announces the rows even for an empty
  // directory.
  if (entries != announced_entry_count_) {
    announced_entry_count_ = entries;
    OnPropertyChanged(Property::kListRows);
  }
}

void DirectoryNodeViewModel::RefreshTreeBranch() {
  // Runs first, so the walk below uses the rebuilt children. Wrappers just made have no children
  // of their own yet, and the descent ends at them.
  Refresh();
  if (!children_) return;
  // A copy: a handler of a child's notifications may refresh this wrapper and replace the list.
  const DirectoryNodeViewModelList children = *children_;
  for (const auto& child : children) child->RefreshTreeBranch();
}

std::shared_ptr<DirectoryNodeViewModel> DirectoryNodeViewModel::FindWrapper(
    const std::shared_ptr<DirectoryNodeViewModel>& top, DirectoryNode* node, bool expand) {
  if (!top || node == nullptr) return nullptr;
  std::vector<DirectoryNode*> chain;
  for (DirectoryNode* at = node; at != nullptr; at = at->Parent()) chain.push_back(at);
  if (chain.back() != &top->Node()) return nullptr;
  std::shared_ptr<DirectoryNodeViewModel> current = top;
  for (auto next = chain.rbegin() + 1; next != chain.rend(); ++next) {
    if (expand && !current->IsExpanded()) current->SetIsExpanded(true);
    std::shared_ptr<DirectoryNodeViewModel> child;
    for (const auto& candidate : current->Children()) {
      if (&candidate->Node() == *next) {
        child = candidate;
        break;
      }
    }
    if (!child) return nullptr;
    current = std::move(child);
  }
  return current;
}

}  // namespace tamsek
