/*
 * Flushes a descriptor with fsync and answers false when that fails.
 */
#include "platform/FileSync.h"

#include <unistd.h>

namespace tamsek {

bool SyncFileToDisk(int fd) { return fsync(fd) == 0; }

}  // namespace tamsek
