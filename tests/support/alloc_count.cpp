// The replaced allocation functions. They live in the same object file as
// ThreadAllocations, so a binary that asks for the count always gets them.
#include "alloc_count.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

namespace {

// Constant-initialised, so counting works during static initialisation too.
constinit thread_local uint64_t allocations = 0;
// The largest single allocation since the innermost AllocCounter began.
constinit thread_local std::size_t largest = 0;

void note(std::size_t n) {
  ++allocations;
  largest = std::max(largest, n);
}

void* Allocate(std::size_t n) {
  note(n);
  // Counted before this adjustment, so a zero-byte request counts as one allocation of size 0;
  // malloc is still asked for one byte so each request gets its own non-null pointer.
  if (n == 0) n = 1;
  // Each failure calls the installed new handler, which may free memory, install another handler
  // or throw, and then tries again.
  for (;;) {
    if (void* p = std::malloc(n)) return p;
    std::new_handler h = std::get_new_handler();
    if (!h) throw std::bad_alloc();
    h();
  }
}

void* AllocateAligned(std::size_t n, std::align_val_t al) {
  note(n);
  // posix_memalign needs an alignment that is a multiple of sizeof(void*), so smaller requests are
  // raised: an alignment of 4 becomes 8 where pointers are 8 bytes.
  const std::size_t a = std::max(static_cast<std::size_t>(al), sizeof(void*));
  if (n == 0) n = 1;
  for (;;) {
    void* p = nullptr;
    if (posix_memalign(&p, a, n) == 0) return p;
    std::new_handler h = std::get_new_handler();
    // Without a new handler this throws std::bad_alloc, the way the standard operator new fails,
    // and the nothrow forms below turn that into nullptr.
    if (!h) throw std::bad_alloc();
    h();
  }
}

}  // namespace

namespace testsupport {

uint64_t ThreadAllocations() { return allocations; }

// Saves the enclosing counter's largest and restarts it at 0, so Largest covers only this
// counter's span: outer saw 64, inner sees 16 and reports 16.
AllocCounter::AllocCounter() : start_(allocations), outerLargest_(std::exchange(largest, 0)) {}

// Hands the largest back to the enclosing counter: with the numbers above, max(16, 64) leaves 64
// for the outer one.
AllocCounter::~AllocCounter() { largest = std::max(largest, outerLargest_); }

std::size_t AllocCounter::Largest() const { return largest; }

}  // namespace testsupport

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, std::align_val_t al) { return AllocateAligned(n, al); }
void* operator new[](std::size_t n, std::align_val_t al) { return AllocateAligned(n, al); }

// Catches whatever Allocate or a new handler throws, so the nothrow forms only ever answer nullptr
// on failure.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return Allocate(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return Allocate(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t n, std::align_val_t al, const std::nothrow_t&) noexcept {
  try {
    return AllocateAligned(n, al);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, std::align_val_t al, const std::nothrow_t&) noexcept {
  try {
    return AllocateAligned(n, al);
  } catch (...) {
    return nullptr;
  }
}

// Every form of new takes memory from malloc or posix_memalign, and free releases both, so each
// delete ignores the size and alignment it is given.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
