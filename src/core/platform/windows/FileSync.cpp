/*
 * Reports success at once; the descriptor is ignored and nothing is flushed.
 */
#include "platform/FileSync.h"

namespace tamsek {

bool SyncFileToDisk(int) { return true; }

}  // namespace tamsek
