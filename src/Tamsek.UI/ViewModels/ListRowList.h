#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "ViewModels/ListRowViewModel.h"
#include "model/DirectoryNode.h"

namespace tamsek {

// A row's figures as they were read when the list was built.
struct ListRowValues {
  std::string_view name;
  // The subdirectory's node; null for a file.
  DirectoryNode* node = nullptr;
  int64_t size_bytes = 0;
  // The subdirectory's item count; 1 for a file.
  int64_t item_count = 1;
  double percent_of_parent = 0;
  bool is_directory = false;
  bool has_issues = false;
};

// One build of a directory's list rows: its subdirectories, then its files, each kind largest
// first. Copies share the build.
//
// A directory of 100,000 files must build in a few milliseconds on the UI thread, so the build
// keeps compact values and no object per row: a file is 24 bytes (its size, and its name as a
// pointer into the tree's arena, valid while the build holds the tree), a subdirectory 32 bytes
// (its node and the figures read once). The percentage is computed on reading from the size and
// the divisor the build read. A ListRowViewModel is made only for a row that is asked for (the
// selection, a command), once per build, so asking twice answers the same object.
class ListRowList {
 public:
  using value_type = std::shared_ptr<const ListRowViewModel>;
  class Builder;
  class Iterator;

  ListRowList() = default;

  size_t size() const;
  bool empty() const { return size() == 0; }
  // The row object at `index` (below size()), made on the first call.
  const value_type& operator[](size_t index) const;
  const value_type& front() const { return (*this)[0]; }
  Iterator begin() const;
  Iterator end() const;

  // The row's values without making its object: what the list's cells show and sort by.
  ListRowValues Values(size_t index) const;
  // The index of a row object this build made; none for any other item (a tree node too).
  std::optional<size_t> IndexOf(const ISelectableItem* row) const;

 private:
  struct Build;
  explicit ListRowList(std::shared_ptr<Build> build);

  std::shared_ptr<Build> build_;
};

class ListRowList::Iterator {
 public:
  using value_type = ListRowList::value_type;
  using difference_type = std::ptrdiff_t;

  Iterator() = default;
  Iterator(const ListRowList* list, size_t index) : list_(list), index_(index) {}
  const value_type& operator*() const { return (*list_)[index_]; }
  Iterator& operator++() {
    ++index_;
    return *this;
  }
  Iterator operator++(int) {
    Iterator copy = *this;
    ++index_;
    return copy;
  }
  friend bool operator==(const Iterator& a, const Iterator& b) { return a.index_ == b.index_; }

 private:
  const ListRowList* list_ = nullptr;
  size_t index_ = 0;
};

// Collects the rows of one directory in listing order; Finish orders each kind by size, largest
// first, equal sizes in the order they were added.
class ListRowList::Builder {
 public:
  // `parent_total` is the directory's total bytes as read once; below 1 the divisor of the
  // percentages is 1. The counts only reserve room.
  Builder(DirectoryNode& parent, int64_t parent_total, size_t directories, size_t files);

  void AddDirectory(DirectoryNode& node, int64_t size_bytes, int64_t item_count, bool has_issues);
  // `name` must stay valid as long as the parent's tree (a name in its arena).
  void AddFile(std::string_view name, int64_t size_bytes);
  ListRowList Finish() &&;

 private:
  std::shared_ptr<Build> build_;
};

}  // namespace tamsek
