/*
 * Replaces the global `operator new` and `operator delete` so that a test can make large
 * allocations fail on demand. A `FailingAllocations` sets a size and a count, which the forms of
 * `new` below consult through `Allocate`. Blocks come from `malloc` and go back through `free`.
 */
#include "failing_allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace dioramix::testing {
namespace {

/// 0 while no `FailingAllocations` lives.
std::atomic<size_t> failingSize = 0;
std::atomic<int64_t> stillGranted = 0;

void* Allocate(size_t bytes) {
  const size_t failing = failingSize.load(std::memory_order_relaxed);
  // The size is tested first, so smaller requests leave the count alone. With 2 granted,
  // `fetch_sub` returns 2, 1 and then 0, and the third request fails.
  if (failing != 0 && bytes >= failing && stillGranted.fetch_sub(1) <= 0) return nullptr;
  // `malloc(0)` may return null, which `operator new` would take for a failure.
  return std::malloc(bytes == 0 ? 1 : bytes);
}

}  // namespace

FailingAllocations::FailingAllocations(size_t bytes, int64_t granted) {
  stillGranted = granted;
  // Set last, as a size other than 0 switches the failures on.
  failingSize = bytes;
}

FailingAllocations::~FailingAllocations() { failingSize = 0; }

}  // namespace dioramix::testing

// Every plain form is replaced, so that what one form allocates another may free.
void* operator new(size_t bytes) {
  if (void* block = dioramix::testing::Allocate(bytes)) return block;
  throw std::bad_alloc();
}
void* operator new[](size_t bytes) { return ::operator new(bytes); }
void* operator new(size_t bytes, const std::nothrow_t&) noexcept { return dioramix::testing::Allocate(bytes); }
void* operator new[](size_t bytes, const std::nothrow_t&) noexcept { return dioramix::testing::Allocate(bytes); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
