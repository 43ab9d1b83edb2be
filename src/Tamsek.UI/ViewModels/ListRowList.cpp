#include "ViewModels/ListRowList.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "util/RadixSort.h"

namespace tamsek {
namespace {

// 24 bytes.
struct FileRow {
  int64_t size_bytes;
  const char* name;
  uint32_t name_size;
};

// 32 bytes; the name is the node's own.
struct DirectoryRow {
  DirectoryNode* node;
  int64_t size_bytes;
  int64_t item_count;
  bool has_issues;
};

// Largest first, equal sizes in listing order.
template <typename Row>
void SortLargestFirst(std::vector<Row>& rows) {
  RadixSortStable(rows, [](const Row& row) { return DescendingKey(row.size_bytes); });
}

}  // namespace

struct ListRowList::Build {
  // Keeps the tree, and with it the nodes and the names the rows point to.
  std::shared_ptr<DirectoryNode> parent;
  // The builder sets this to 1 or more, so the percentage never divides by zero.
  double divisor = 1;
  std::vector<DirectoryRow> directories;
  std::vector<FileRow> files;
  // The row objects made so far, by index: a cache that reading fills.
  std::unordered_map<size_t, value_type> made;
};

ListRowList::ListRowList(std::shared_ptr<Build> build) : build_(std::move(build)) {}

size_t ListRowList::size() const {
  // A default-constructed list has no build and counts as empty.
  return build_ ? build_->directories.size() + build_->files.size() : 0;
}

const ListRowList::value_type& ListRowList::operator[](size_t index) const {
  // Looking up a new index inserts a null pointer, which the block below fills. References to
  // elements of an unordered_map survive rehashing, so a returned row reference stays good while
  // later rows are added. The cache is written although the method is const.
  value_type& row = build_->made[index];
  if (!row) {
    const ListRowValues values = Values(index);
    row = std::make_shared<const ListRowViewModel>(
        std::string(values.name), *build_->parent, values.node, values.size_bytes,
        values.item_count, values.percent_of_parent, values.is_directory, values.has_issues);
  }
  return row;
}

ListRowList::Iterator ListRowList::begin() const { return {this, 0}; }

ListRowList::Iterator ListRowList::end() const { return {this, size()}; }

ListRowValues ListRowList::Values(size_t index) const {
  const Build& build = *build_;
  ListRowValues values;
  // With 3 directories and 5 files, index 4 is files[1]. A file keeps the defaults for the rest:
  // null node, item count 1, both flags false.
  if (index < build.directories.size()) {
    const DirectoryRow& row = build.directories[index];
    values.name = row.node->Name();
    values.node = row.node;
    values.size_bytes = row.size_bytes;
    values.item_count = row.item_count;
    values.is_directory = true;
    values.has_issues = row.has_issues;
  } else {
    const FileRow& row = build.files[index - build.directories.size()];
    values.name = std::string_view(row.name, row.name_size);
    values.size_bytes = row.size_bytes;
  }
  values.percent_of_parent = static_cast<double>(values.size_bytes) * 100.0 / build.divisor;
  return values;
}

std::optional<size_t> ListRowList::IndexOf(const ISelectableItem* row) const {
  if (!build_) return std::nullopt;
  for (const auto& [index, made] : build_->made) {
    if (made.get() == row) return index;
  }
  return std::nullopt;
}

ListRowList::Builder::Builder(DirectoryNode& parent, int64_t parent_total, size_t directories,
                              size_t files)
    : build_(std::make_shared<Build>()) {
  build_->parent = parent.Handle();
  // An empty directory with a total of 0 gets divisor 1, so its zero-byte files show 0 percent.
  build_->divisor = static_cast<double>(std::max<int64_t>(parent_total, 1));
  build_->directories.reserve(directories);
  build_->files.reserve(files);
}

void ListRowList::Builder::AddDirectory(DirectoryNode& node, int64_t size_bytes, int64_t item_count,
                                        bool has_issues) {
  build_->directories.push_back({&node, size_bytes, item_count, has_issues});
}

void ListRowList::Builder::AddFile(std::string_view name, int64_t size_bytes) {
  build_->files.push_back({size_bytes, name.data(), static_cast<uint32_t>(name.size())});
}

// Directories and files are sorted apart, so a small directory still comes before a large file.
// The build moves into the list, which leaves the builder with none: nothing can be added
// afterwards.
ListRowList ListRowList::Builder::Finish() && {
  SortLargestFirst(build_->directories);
  SortLargestFirst(build_->files);
  return ListRowList(std::move(build_));
}

}  // namespace tamsek
