/*
 * Tells callers to treat names differing only in case as equal.
 */
#include "platform/FileNames.h"

namespace tamsek {

bool FileNamesAreCaseSensitive() { return false; }

}  // namespace tamsek
