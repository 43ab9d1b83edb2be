#pragma once

namespace tamsek {

// Forces what was written through the C descriptor `fd` to the disk; false when that fails.
// On Windows nothing is forced and the answer is true: there the writer's following rename
// replaces the file in one step.
bool SyncFileToDisk(int fd);

}  // namespace tamsek
