#include "ViewModels/DirectoryNodeViewModel.h"

#include <algorithm>
#include <string_view>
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
  // Both kinds are ordered by a compact (size, position) array before any row is made, comparing
  // the figures read once, never live totals (those may change between two comparisons while
  // the scan runs, which would break the sort). The position breaks ties, so an in-place sort
  // keeps the listing's order among equal sizes without a stable sort's buffer. All rows live in
  // one block that every row's handle shares: a directory of 100,000 files costs a handful of
  // allocations, not 100,000 (fresh pages are what a rebuild of a huge directory pays for).
  using SizeAndPosition = std::pair<int64_t, uint32_t>;
  const auto largest_first = [](const SizeAndPosition& a, const SizeAndPosition& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  };

  const auto subdirectories = node_->Subdirectories();
  std::vector<SizeAndPosition> directories;
  directories.reserve(subdirectories.size());
  for (size_t index = 0; index < subdirectories.size(); ++index) {
    directories.emplace_back(subdirectories[index]->TotalBytes(), static_cast<uint32_t>(index));
  }
  std::sort(directories.begin(), directories.end(), largest_first);

  const FileList entries = node_->Files();
  std::vector<std::string_view> file_names;
  std::vector<SizeAndPosition> files;
  file_names.reserve(entries.size());
  files.reserve(entries.size());
  for (const FileEntryView& file : entries) {
    files.emplace_back(file.SizeBytes, static_cast<uint32_t>(file_names.size()));
    file_names.push_back(file.Name);
  }
  std::sort(files.begin(), files.end(), largest_first);

  auto block = std::make_shared<std::vector<ListRowViewModel>>();
  block->reserve(directories.size() + files.size());
  for (const auto& [bytes, index] : directories) {
    DirectoryNode* child = subdirectories[index];
    block->emplace_back(child->Name(), *node_, child, bytes, child->TotalItems(), percent(bytes),
                        true, child->Issues() != nullptr);
  }
  for (const auto& [bytes, index] : files) {
    block->emplace_back(std::string(file_names[index]), *node_, nullptr, bytes, 1, percent(bytes),
                        false, false);
  }
  ListRowList rows;
  rows.reserve(block->size());
  for (const ListRowViewModel& row : *block) rows.emplace_back(block, &row);
  return rows;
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
