#include "ViewModels/MountSelectionRowViewModel.h"

#include <utility>

#include "Text/DisplayText.h"
#include "ViewModels/MountLabels.h"
#include "util/ByteFormatter.h"

namespace tamsek {

// mount_ has to stay declared before meta_label_: members are initialised in that order, and the
// text reads the mount already moved in.
MountSelectionRowViewModel::MountSelectionRowViewModel(MountInfo mount)
    : mount_(std::move(mount)),
      meta_label_(u'[' + DisplayText(mount_.FilesystemType) + QStringLiteral(", ") +
                  QString::fromStdString(ByteFormatter::Format(mount_.SizeBytes)) + u']') {}

void MountSelectionRowViewModel::SetIsChecked(bool checked) {
  SetField(is_checked_, checked, Property::kIsChecked);
}

QString MountSelectionRowViewModel::DisplayPath() const { return DisplayText(mount_.Path); }

std::optional<QString> MountSelectionRowViewModel::Label() const { return MountLabel(mount_); }

bool MountSelectionRowViewModel::HasLabel() const { return MountHasLabel(mount_); }

}  // namespace tamsek
