#include "main/memory.h"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace startup {

void KeepFreedMemory() {
  mallopt(M_MMAP_THRESHOLD, int(kHeapBlockLimit));  // the largest glibc accepts
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
}

size_t FirstFrameBytes(int w, int h) {
  if (w <= 0 || h <= 0) return 0;
  const size_t px = size_t(w) * size_t(h);
  // The layer at twice the size (16 bytes a window pixel), the 3D view's
  // colour and depth (at most 8), the capture's copy (4); a page under the
  // limit, so the block itself stays in the heap.
  return std::min(px * 28, kHeapBlockLimit - 4096);
}

HeapWarmer::HeapWarmer(size_t bytes) {
  if (bytes == 0) return;
  block_ = std::malloc(bytes);
  if (block_) toucher_.emplace([p = block_, n = bytes] { std::memset(p, 0, n); });
}

void HeapWarmer::Finish() {
  if (toucher_) toucher_->Finish();
  toucher_.reset();
  std::free(block_);
  block_ = nullptr;
}

}  // namespace startup
