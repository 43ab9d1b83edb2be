#pragma once

#include <QString>
#include <optional>
#include <string>

#include "platform/MountInfo.h"

namespace tamsek {

// One row of the disk picker: a mounted volume with the texts and the fill level its row shows.
// A plain value; nothing in it changes.
class DiskOptionViewModel final {
 public:
  explicit DiskOptionViewModel(MountInfo mount);

  const MountInfo& Mount() const { return mount_; }
  // The mount's path as the core holds it; DisplayPath is for showing.
  const std::string& Path() const { return mount_.Path; }
  QString DisplayPath() const;
  std::optional<QString> Label() const;
  // The label is present and not empty.
  bool HasLabel() const;
  // "[ext4, SSD, 10.0 GB used / 100.0 GB]", " (network)" after it for a network mount.
  const QString& MetaLabel() const { return meta_label_; }
  // Free bytes are known and the size is above 0.
  bool HasCapacity() const;
  // The used share in percent with capacity (used bytes never below 0); 0 without.
  double UsedPercent() const;

  // "HDD", "SSD", "NVMe", or empty for any other kind.
  static QString MediaTag(MediaKind kind);

 private:
  MountInfo mount_;
  QString meta_label_;
};

}  // namespace tamsek
