// Vorlie: a pixel-art sprite editor that extrudes every drawing into a live
// 3D model. The editor window is not built yet: this entry point says so.
#include <malloc.h>

#include <cstdio>

namespace {

// Loads, exports and model rebuilds free and allocate buffers of megabytes
// over and over. By default glibc serves such sizes with fresh mappings and
// hands freed memory back to the kernel, so every new buffer pays a page
// fault on first touch of each page (tens of microseconds a page on some
// virtual machines). Serving them from the heap and not trimming it keeps
// freed memory in the process for the next buffer.
void keepFreedMemory() {
  mallopt(M_MMAP_THRESHOLD, 32 << 20);  // the largest glibc accepts
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
}

}  // namespace

int main() {
  keepFreedMemory();
  std::fputs("vorlie: the editor window is not built yet; only the libraries and their tests exist so far.\n", stderr);
  return 1;
}
