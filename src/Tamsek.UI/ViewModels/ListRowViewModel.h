#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Services/ISelectableItem.h"
#include "model/DirectoryNode.h"

namespace tamsek {

// One row of the list pane: a subdirectory or a file of the listed directory, with the figures
// read when the row was made. A row never changes and raises no notifications; the list is
// rebuilt instead. It holds a handle of the scanned tree, so its nodes stay valid while it lives.
class ListRowViewModel final : public ISelectableItem {
 public:
  // `node` is the subdirectory's node (a node of `parent`'s tree), or null for a file.
  ListRowViewModel(std::string name, DirectoryNode& parent, DirectoryNode* node, int64_t size_bytes,
                   int64_t item_count, double percent_of_parent, bool is_directory,
                   bool has_issues);

  std::string_view Name() const override { return name_; }
  // The listed directory's full path joined with Name; computed on every call.
  std::string FullPath() const override;
  int64_t SizeBytes() const override { return size_bytes_; }
  // The item count for a directory row; none for a file row.
  std::optional<int64_t> ItemCount() const override;
  bool IsDirectory() const override { return is_directory_; }
  bool IsListRow() const override { return true; }
  DirectoryNode* Directory() const override { return node_; }
  DirectoryNode* ContainingDirectory() const override { return parent_.get(); }

  // The directory whose contents the row belongs to.
  DirectoryNode& Parent() const { return *parent_; }
  // The subdirectory's node; null for a file row.
  DirectoryNode* Node() const { return node_; }
  // What the Items column shows: the subdirectory's item count, 1 for a file.
  int64_t RowItemCount() const { return item_count_; }
  double PercentOfParent() const { return percent_of_parent_; }
  // The subdirectory has issues of its own; false for a file.
  bool HasIssues() const { return has_issues_; }

  QString SizeFormatted() const { return FormatSize(size_bytes_); }
  QString PercentFormatted() const { return FormatPercent(percent_of_parent_); }

  // The texts of the Size and % columns, which the list model also makes from a row's values
  // without the row object. The percentage is rounded to a whole number in the current locale,
  // then "%".
  static QString FormatSize(int64_t size_bytes);
  static QString FormatPercent(double percent_of_parent);

 private:
  std::string name_;
  std::shared_ptr<DirectoryNode> parent_;
  DirectoryNode* node_;
  int64_t size_bytes_;
  int64_t item_count_;
  double percent_of_parent_;
  bool is_directory_;
  bool has_issues_;
};

}  // namespace tamsek
