#pragma once

#include <QString>
#include <optional>

class QGridLayout;

namespace tamsek {

class DialogFrame;

// The texts a disk row and a mount row share, in three columns of `grid` from `first_column`:
// the path in the monospaced font, the label 10 units to its right (none hides it) and the
// summary 12 units further at opacity 0.7, all centred vertically. Label and summary always show
// whole; a path too long for the rest of the row is cut in the middle.
void AddMountTexts(DialogFrame& dialog, QGridLayout& grid, int first_column, const QString& path,
                   const std::optional<QString>& label, const QString& summary);

}  // namespace tamsek
