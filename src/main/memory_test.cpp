#include "main/memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The share of p's whole pages that are in memory.
double resident(void* p, size_t n) {
  const size_t page = size_t(sysconf(_SC_PAGESIZE));
  const uintptr_t from = (uintptr_t(p) + page - 1) & ~(page - 1);
  const uintptr_t to = (uintptr_t(p) + n) & ~(page - 1);
  if (to <= from) return 0;
  std::vector<unsigned char> in((to - from) / page);
  if (mincore(reinterpret_cast<void*>(from), to - from, in.data()) != 0) return 0;
  size_t on = 0;
  for (unsigned char c : in) on += c & 1;
  return double(on) / double(in.size());
}

// After the warm-up, the first frame's biggest buffer that the heap serves
// comes from pages already touched: no page of it faults on first use.
TEST(HeapWarmer, TheFirstFramesBufferIsAlreadyInMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator keeps its own heap";
#endif
  struct Case {
    int w, h;
    size_t buffer;  // the largest buffer of that window the heap serves
  } cases[] = {
      {1280, 800, size_t(2 * 1280) * (2 * 800) * 4},  // the doubled UI layer
      {1920, 1080, size_t(1920) * 1080 * 8},          // its layer is mapped apart; the 3D view's target
  };
  startup::KeepFreedMemory();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    const size_t bytes = startup::FirstFrameBytes(c.w, c.h);
    ASSERT_GE(bytes, c.buffer);
    ASSERT_LT(bytes, startup::kHeapBlockLimit) << "a block past the limit is unmapped when freed";
    {
      startup::HeapWarmer warm(bytes);
      warm.Finish();
    }
    void* p = std::malloc(c.buffer);
    ASSERT_NE(p, nullptr);
    EXPECT_GT(resident(p, c.buffer), 0.99);
    std::free(p);
  }
  EXPECT_EQ(startup::FirstFrameBytes(0, 800), 0u) << "no window, nothing to warm";
}

// The work beside the window's start has run exactly once when Finish
// returns, on a thread of its own; a second Finish and the destructor do not
// run it again.
TEST(Beside, RunsOnceOnItsOwnThreadByFinish) {
  int runs = 0;
  std::thread::id ran;
  {
    startup::Beside b([&] {
      ++runs;
      ran = std::this_thread::get_id();
    });
    b.Finish();
    EXPECT_EQ(runs, 1);
    EXPECT_NE(ran, std::this_thread::get_id());
    b.Finish();
  }
  EXPECT_EQ(runs, 1);
  {
    startup::Beside b([&] { ++runs; });
  }
  EXPECT_EQ(runs, 2) << "the destructor waits for the work";
}

}  // namespace
