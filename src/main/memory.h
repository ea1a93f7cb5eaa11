#pragma once
// How the process uses the heap for its big buffers.
#include <cstddef>
#include <optional>

#include "main/beside.h"

namespace startup {

// Loads, exports, model rebuilds and the renderer's targets free and
// allocate buffers of megabytes over and over. By default glibc serves such
// sizes with fresh mappings and hands freed memory back to the kernel, so
// every new buffer pays a page fault on first touch of each page (tens of
// microseconds a page on some virtual machines). Serving them from the heap
// and not trimming it keeps freed memory in the process for the next buffer.
//
// It also asks the kernel for huge pages (2 MB, transparent) for the heap's
// next kHugeHeap bytes, where the kernel gives them on request: the window's
// start fills tens of megabytes of the driver's buffers, which then fault in
// 2 MB at a time instead of 4 KB (about 100 ms less before the first frame
// on a virtual machine). Where the kernel has none to give, nothing changes.
void KeepFreedMemory();

// The largest block the heap serves after KeepFreedMemory; a larger one is
// mapped and unmapped on its own.
inline constexpr size_t kHeapBlockLimit = size_t(32) << 20;

// How much of the heap, past what it held when KeepFreedMemory ran, asks for
// huge pages: address space only, a page takes memory when it is touched.
inline constexpr size_t kHugeHeap = size_t(256) << 20;

// What a window of w x h pixels allocates before its first frame is shown:
// the doubled UI layer, the 3D view's colour and depth, the kept copy a
// capture reads. Bounded by kHeapBlockLimit.
size_t FirstFrameBytes(int w, int h);

// Touches a heap block of the first frame's size on a thread of its own while
// the window system and the GL driver start (hundreds of milliseconds on one
// core), then frees it into the heap, which keeps it (KeepFreedMemory): the
// first frame's buffers then come from pages already touched instead of
// faulting each page in on the main thread. Without a thread the pages are
// touched in Finish.
class HeapWarmer {
 public:
  explicit HeapWarmer(size_t bytes);
  ~HeapWarmer() { Finish(); }
  HeapWarmer(const HeapWarmer&) = delete;
  HeapWarmer& operator=(const HeapWarmer&) = delete;
  // Waits for the thread and frees the block; called before the first frame.
  void Finish();

 private:
  void* block_ = nullptr;
  std::optional<Beside> toucher_;
};

}  // namespace startup
