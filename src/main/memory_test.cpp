#include "main/memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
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

// The kernel's flags of the mapping that holds address p (its VmFlags line
// in /proc/self/smaps), empty when none holds it.
std::string mappingFlags(const void* p) {
  std::ifstream in("/proc/self/smaps");
  std::string line;
  bool inside = false;
  const uintptr_t at = uintptr_t(p);
  while (std::getline(in, line)) {
    unsigned long from = 0, to = 0;
    char dash = 0;
    std::istringstream head(line);
    if (line.find(':') == std::string::npos || line.find('-') < line.find(':')) {
      if (head >> std::hex >> from >> dash >> to && dash == '-') {
        inside = from <= at && at < to;
        continue;
      }
    }
    if (inside && line.rfind("VmFlags:", 0) == 0) return line.substr(8);
  }
  return {};
}

// Where the kernel gives transparent huge pages on request, the heap the
// first frame's buffers come from asks for them, and those buffers still
// come from the heap (a block that glibc maps apart would be unmapped when
// freed). Where it does not, nothing is asked.
TEST(HeapWarmer, TheFirstFramesBuffersComeFromAHeapInHugePages) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator keeps its own heap";
#endif
  std::ifstream mode("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  std::getline(mode, modes);
  if (modes.empty() || modes.find("[never]") != std::string::npos)
    GTEST_SKIP() << "this kernel gives no transparent huge pages";
  startup::KeepFreedMemory();
  const size_t bytes = startup::FirstFrameBytes(1280, 800);
  void* p = std::malloc(bytes);
  ASSERT_NE(p, nullptr);
  // Huge pages start at the first 2 MB boundary the heap reaches: the
  // block's first bytes may lie before it.
  const std::string flags = mappingFlags(static_cast<char*>(p) + bytes / 2);
  EXPECT_NE(flags.find(" hg"), std::string::npos) << "flags: " << flags;
  EXPECT_LT(uintptr_t(p), uintptr_t(sbrk(0))) << "served from the heap, not mapped apart";
  std::free(p);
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
