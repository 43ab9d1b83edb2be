#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Text/DisplayText.h"

namespace tamsek {

class DirectoryNode;

// What a tree wrapper and a list row share for selection and for the commands that act on it
// (delete, open, reveal, properties, copy path).
//
// Name and FullPath are the core's byte strings, handed unchanged to shell calls and tree
// removals; the Display forms are for showing only.
class ISelectableItem {
 public:
  virtual ~ISelectableItem() = default;

  // The entry's name; for the scan root the whole root path.
  virtual std::string_view Name() const = 0;
  // The entry's absolute path.
  virtual std::string FullPath() const = 0;
  // A directory's total bytes or a file's size.
  virtual int64_t SizeBytes() const = 0;
  // A directory's total item count; none for a file.
  virtual std::optional<int64_t> ItemCount() const = 0;
  virtual bool IsDirectory() const = 0;
  // A row of the list pane rather than a node of the tree pane.
  virtual bool IsListRow() const = 0;
  // The scan tree's node of a directory item; null for a file.
  virtual DirectoryNode* Directory() const = 0;
  // The directory the item is an entry of: a list row's listed directory, a tree node's parent
  // (null for the scan root).
  virtual DirectoryNode* ContainingDirectory() const = 0;

  QString DisplayName() const { return DisplayText(Name()); }
  QString DisplayFullPath() const { return DisplayText(FullPath()); }

 protected:
  ISelectableItem() = default;
  ISelectableItem(const ISelectableItem&) = default;
  ISelectableItem& operator=(const ISelectableItem&) = default;
};

}  // namespace tamsek
