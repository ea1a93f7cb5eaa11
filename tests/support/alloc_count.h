#pragma once
// Counting heap allocations, for tests and benchmarks that hold code to
// "allocates nothing once warmed up".
//
// Linking the target `alloccount` replaces the global operator new and
// operator delete (every form) of the whole program with versions that count
// each allocation of the calling thread and then use malloc and free. Link it
// only into the test or benchmark binaries that count: nothing else changes
// in them, but nothing else needs the counting either.
#include <cstdint>

namespace testsupport {

// The number of allocations through operator new (any form) the calling
// thread has made since it started.
uint64_t ThreadAllocations();

// Counts the calling thread's allocations from its construction on:
//
//   testsupport::AllocCounter count;
//   solver.Solve(tree, 0, 0, 300, 200, layout);
//   EXPECT_EQ(count.Allocations(), 0u);
class AllocCounter {
 public:
  AllocCounter() : start_(ThreadAllocations()) {}
  uint64_t Allocations() const { return ThreadAllocations() - start_; }

 private:
  uint64_t start_;
};

}  // namespace testsupport
