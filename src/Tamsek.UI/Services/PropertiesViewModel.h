#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

#include "Services/ISelectableItem.h"

namespace tamsek {

// A snapshot of one file or folder for the program's own properties dialog: the item's figures
// as the scan has them, and its time and attributes as the file system has them when the
// snapshot is made. It never changes and raises no notifications.
//
// Name and FullPath are the core's byte strings; the Display forms and the Formatted texts are
// for showing. Texts that follow the culture come from the default QLocale when read.
class PropertiesViewModel final {
 public:
  // `attributes` are FileAttribute bits; `last_modified` and `attributes` are none when the
  // file system could not tell them.
  PropertiesViewModel(std::string name, std::string full_path, int64_t size_bytes,
                      bool is_directory, std::optional<int64_t> item_count,
                      std::optional<QDateTime> last_modified, std::optional<uint32_t> attributes);

  // The item's figures (for a tree wrapper its node's live totals, read now) and what the file
  // system says about the entry at its path, read as a directory or as a file as the item is
  // one. A missing or unreadable entry leaves time and attributes absent; nothing fails.
  static PropertiesViewModel FromItem(const ISelectableItem& item);

  // For the scan root's tree node, the whole root path.
  const std::string& Name() const { return name_; }
  const std::string& FullPath() const { return full_path_; }
  int64_t SizeBytes() const { return size_bytes_; }
  bool IsDirectory() const { return is_directory_; }
  // Items below a directory; none for a file.
  std::optional<int64_t> ItemCount() const { return item_count_; }
  const std::optional<QDateTime>& LastModified() const { return last_modified_; }
  std::optional<uint32_t> Attributes() const { return attributes_; }

  QString DisplayName() const;
  QString DisplayFullPath() const;
  // "Folder" or "File".
  QString KindLabel() const;
  // "1.5 KB (1,536 bytes)".
  QString SizeFormatted() const;
  bool HasItemCount() const { return item_count_.has_value(); }
  // "1,234 items" (also "1 items"); empty for a file.
  QString ItemCountFormatted() const;
  // The local short date and time without seconds; "—" when absent.
  QString LastModifiedFormatted() const;
  // The attribute names in ascending order of their bits, joined by ", ", leaving out Directory
  // and Normal; the remaining value as a number when a bit has no name; "—" when absent or
  // when nothing remains.
  QString AttributesFormatted() const;

 private:
  std::string name_;
  std::string full_path_;
  int64_t size_bytes_;
  bool is_directory_;
  std::optional<int64_t> item_count_;
  std::optional<QDateTime> last_modified_;
  std::optional<uint32_t> attributes_;
};

}  // namespace tamsek
