#include "util/HeapSetup.h"

#include <malloc.h>

namespace tamsek {

namespace {

// glibc's own starting threshold.
constexpr int kMappedBlockBytes = 128 * 1024;
// How far the heap grows at a time, and how much free memory at its top it keeps.
constexpr int kTopPadBytes = 4 * 1024 * 1024;
constexpr int kTrimBytes = 2 * kTopPadBytes;

}  // namespace

void ConfigureHeapForScans() {
  // glibc raises its mapping threshold to the size of every mapped block freed (up to 32 MiB), so
  // after the first large directory listing every later one comes from the heap, and the freed
  // buffers stay resident as heap holes that the tree's small chunks cannot all fill. A fixed
  // threshold keeps large short-lived buffers mapped, so they go back to the system when freed.
  mallopt(M_MMAP_THRESHOLD, kMappedBlockBytes);
  // A thread's heap grows by a call that holds the process's address-space lock against every
  // other thread's page faults: the scan's workers grew theirs some 2,000 times for a million
  // files at glibc's 128 KiB steps. Growing the reserve costs nothing resident until it is used.
  mallopt(M_TOP_PAD, kTopPadBytes);
  // Freeing a tree returns its chunks one by one; trimming at glibc's 128 KiB (a system call
  // and a flush of every processor's address cache each time) made that some 600 calls.
  mallopt(M_TRIM_THRESHOLD, kTrimBytes);
}

}  // namespace tamsek
