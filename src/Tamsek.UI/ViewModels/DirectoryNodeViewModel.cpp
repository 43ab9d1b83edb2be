#include "ViewModels/DirectoryNodeViewModel.h"

#include <algorithm>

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
  const auto subdirectories = node_->Subdirectories();
  children.reserve(subdirectories.size());
  for (DirectoryNode* child : subdirectories) {
    children.push_back(std::make_shared<DirectoryNodeViewModel>(*child));
  }
  return children;
}

ListRowList DirectoryNodeViewModel::ListRows() const {
  const double divisor = static_cast<double>(std::max<int64_t>(node_->TotalBytes(), 1));
  const auto percent = [divisor](int64_t bytes) {
    return static_cast<double>(bytes) * 100.0 / divisor;
  };
  // Sorting compares the figures stored in the rows, never live totals: those may change
  // between two comparisons while the scan runs, which would break the sort's ordering.
  const auto largest_first = [](const auto& a, const auto& b) {
    return a->SizeBytes() > b->SizeBytes();
  };

  ListRowList directories;
  const auto subdirectories = node_->Subdirectories();
  directories.reserve(subdirectories.size());
  for (DirectoryNode* child : subdirectories) {
    const int64_t bytes = child->TotalBytes();
    directories.push_back(std::make_shared<const ListRowViewModel>(
        child->Name(), *node_, child, bytes, child->TotalItems(), percent(bytes), true,
        child->Issues() != nullptr));
  }
  std::stable_sort(directories.begin(), directories.end(), largest_first);

  // Files are ordered by a compact (size, entry) array before any row is made: sorting the rows
  // themselves would chase a pointer per comparison, which shows in a directory of 100,000 files.
  const FileList entries = node_->Files();
  std::vector<std::pair<int64_t, FileEntryView>> by_size;
  by_size.reserve(entries.size());
  for (const FileEntryView& file : entries) by_size.emplace_back(file.SizeBytes, file);
  std::stable_sort(by_size.begin(), by_size.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  directories.reserve(directories.size() + by_size.size());
  for (const auto& [bytes, file] : by_size) {
    directories.push_back(std::make_shared<const ListRowViewModel>(
        std::string(file.Name), *node_, nullptr, bytes, 1, percent(bytes), false, false));
  }
  return directories;
}

int32_t DirectoryNodeViewModel::EntryCount() const {
  return static_cast<int32_t>(node_->Subdirectories().size() + node_->Files().size());
}

void DirectoryNodeViewModel::Refresh() {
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
  if (entries != announced_entry_count_) {
    announced_entry_count_ = entries;
    OnPropertyChanged(Property::kListRows);
  }
}

void DirectoryNodeViewModel::RefreshTreeBranch() {
  Refresh();
  if (!children_) return;
  // A copy: a handler of a child's notifications may refresh this wrapper and replace the list.
  const DirectoryNodeViewModelList children = *children_;
  for (const auto& child : children) child->RefreshTreeBranch();
}

}  // namespace tamsek
