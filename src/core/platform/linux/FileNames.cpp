/*
 * Tells callers that names differing only in case are different files.
 */
#include "platform/FileNames.h"

namespace tamsek {

bool FileNamesAreCaseSensitive() { return true; }

}  // namespace tamsek
