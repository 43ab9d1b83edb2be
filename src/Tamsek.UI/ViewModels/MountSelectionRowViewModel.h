#pragma once

#include <QString>
#include <optional>
#include <string>

#include "ViewModels/ViewModelBase.h"
#include "platform/MountInfo.h"

namespace tamsek {

// One row of the mount selection: a volume mounted below the folder to scan, with whether it is
// to be scanned. UI thread only.
class MountSelectionRowViewModel final : public ViewModelBase {
  Q_OBJECT

 public:
  struct Property {
    static inline const QString kIsChecked = QStringLiteral("IsChecked");
  };

  explicit MountSelectionRowViewModel(MountInfo mount);

  const MountInfo& Mount() const { return mount_; }

  // The mount is to be scanned; false at first.
  bool IsChecked() const { return is_checked_; }
  void SetIsChecked(bool checked);

  // The mount's path as the core holds it; DisplayPath is for showing.
  const std::string& Path() const { return mount_.Path; }
  QString DisplayPath() const;
  std::optional<QString> Label() const;
  bool HasLabel() const;
  // "[ext4, 100.0 GB]".
  const QString& MetaLabel() const { return meta_label_; }

 private:
  MountInfo mount_;
  QString meta_label_;
  bool is_checked_ = false;
};

}  // namespace tamsek
