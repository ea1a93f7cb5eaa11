#include "main/memory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace startup {

namespace {

// Grows the heap by kHugeHeap at once and asks for huge pages there. A block
// larger than the heap's free top makes glibc grow it by the block and the
// pad; the pad then goes back to glibc's default, so that later growth is as
// usual. A sanitizer's allocator keeps its own heap, which this leaves alone.
void adviseHugeHeap() {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  mallopt(M_TOP_PAD, int(kHugeHeap));
  void* block = std::malloc(kHeapBlockLimit - 4096);
  mallopt(M_TOP_PAD, 128 << 10);
  if (!block) return;
  constexpr uintptr_t huge = uintptr_t(2) << 20;
  const uintptr_t from = (uintptr_t(block) + huge - 1) & ~(huge - 1);
  const uintptr_t to = uintptr_t(sbrk(0)) & ~(huge - 1);
  // Only the heap that glibc grows by moving the break: a block it had to
  // map elsewhere lies outside that range.
  if (to > from && to - from <= kHugeHeap + kHeapBlockLimit)
    madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
  std::free(block);
#endif
}

}  // namespace

void KeepFreedMemory() {
  mallopt(M_MMAP_THRESHOLD, int(kHeapBlockLimit));  // the largest glibc accepts
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  adviseHugeHeap();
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
