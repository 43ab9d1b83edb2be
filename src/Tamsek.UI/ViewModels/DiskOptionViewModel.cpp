#include "ViewModels/DiskOptionViewModel.h"

#include <QStringList>
#include <utility>

#include "Text/DisplayText.h"
#include "ViewModels/MountLabels.h"
#include "util/ByteFormatter.h"

namespace tamsek {
namespace {

QString Size(int64_t bytes) { return QString::fromStdString(ByteFormatter::Format(bytes)); }

// With unknown media and no free byte count, only the filesystem and the size remain, as in
// "[ext4, 100.0 GB]".
QString BuildMetaLabel(const MountInfo& mount) {
  QStringList parts{DisplayText(mount.FilesystemType)};
  if (mount.Media != MediaKind::Unknown) parts.append(DiskOptionViewModel::MediaTag(mount.Media));
  if (mount.FreeBytes) {
    parts.append(Size(MountUsedBytes(mount)) + QStringLiteral(" used / ") + Size(mount.SizeBytes));
  } else {
    parts.append(Size(mount.SizeBytes));
  }
  QString label = u'[' + parts.join(QStringLiteral(", ")) + u']';
  if (mount.IsNetworkMount) label += QStringLiteral(" (network)");
  return label;
}

}  // namespace

// The label is built from mount_, not from the parameter, which has been moved from by then. This
// needs mount_ declared before meta_label_.
DiskOptionViewModel::DiskOptionViewModel(MountInfo mount)
    : mount_(std::move(mount)), meta_label_(BuildMetaLabel(mount_)) {}

QString DiskOptionViewModel::DisplayPath() const { return DisplayText(mount_.Path); }

std::optional<QString> DiskOptionViewModel::Label() const { return MountLabel(mount_); }

bool DiskOptionViewModel::HasLabel() const { return MountHasLabel(mount_); }

bool DiskOptionViewModel::HasCapacity() const {
  return mount_.FreeBytes.has_value() && mount_.SizeBytes > 0;
}

double DiskOptionViewModel::UsedPercent() const {
  if (!HasCapacity()) return 0;
  // Converting to double first keeps the fraction: 1 used byte of 8 gives 12.5.
  return static_cast<double>(MountUsedBytes(mount_)) * 100.0 /
         static_cast<double>(mount_.SizeBytes);
}

QString DiskOptionViewModel::MediaTag(MediaKind kind) {
  switch (kind) {
    case MediaKind::Hdd:
      return QStringLiteral("HDD");
    case MediaKind::Ssd:
      return QStringLiteral("SSD");
    case MediaKind::Nvme:
      return QStringLiteral("NVMe");
    case MediaKind::Unknown:
      break;
  }
  return {};
}

}  // namespace tamsek
