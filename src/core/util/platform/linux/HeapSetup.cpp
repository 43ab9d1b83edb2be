#include "util/HeapSetup.h"

#include <malloc.h>

namespace tamsek {

namespace {

// glibc's own starting threshold.
constexpr int kMappedBlockBytes = 128 * 1024;

}  // namespace

void ConfigureHeapForScans() {
  // glibc raises its mapping threshold to the size of every mapped block freed (up to 32 MiB), so
  // after the first large directory listing every later one comes from the heap, and the freed
  // buffers stay resident as heap holes that the tree's small chunks cannot all fill. A fixed
  // threshold keeps large short-lived buffers mapped, so they go back to the system when freed.
  mallopt(M_MMAP_THRESHOLD, kMappedBlockBytes);
}

}  // namespace tamsek
