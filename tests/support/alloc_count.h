#pragma once
// Counting heap allocations, for tests and benchmarks that hold code to
// "allocates nothing once warmed up".
//
// Linking the target `alloccount` replaces the global operator new and
// operator delete (every form) of the whole program with versions that count
// each allocation of the calling thread and then use malloc and free. Link it
// only into the test or benchmark binaries that count: nothing else changes
// in them, but nothing else needs the counting either.
#include <cstddef>
#include <cstdint>

namespace testsupport {

// The number of allocations through operator new (any form) the calling
// thread has made since it started.
uint64_t ThreadAllocations();

// Counts the calling thread's allocations from its construction on, and
// the largest of them:
//
//   testsupport::AllocCounter count;
//   solver.Solve(tree, 0, 0, 300, 200, layout);
//   EXPECT_EQ(count.Allocations(), 0u);
//
// Counters nest: an inner one's allocations count in the outer one too (its
// Largest is read while no inner counter lives).
class AllocCounter {
 public:
  AllocCounter();
  ~AllocCounter();
  AllocCounter(const AllocCounter&) = delete;
  AllocCounter& operator=(const AllocCounter&) = delete;

  uint64_t Allocations() const { return ThreadAllocations() - start_; }
  // The size of the largest single allocation, in bytes.
  std::size_t Largest() const;

 private:
  uint64_t start_;
  std::size_t outerLargest_;
};

}  // namespace testsupport
