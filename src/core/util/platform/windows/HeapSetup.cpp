#include "util/HeapSetup.h"

namespace tamsek {

// The Windows heap serves large blocks from their own allocations already.
void ConfigureHeapForScans() {}

}  // namespace tamsek
