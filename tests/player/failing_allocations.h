#pragma once

#include <cstddef>
#include <cstdint>

namespace dioramix::testing {

/// While one lives, allocations through `operator new` of at least `bytes` throw `std::bad_alloc` on every thread, once
/// `granted` of them have been made. Smaller ones, and the C allocator's, go ahead, so that the test itself runs on.
class FailingAllocations {
 public:
  FailingAllocations(size_t bytes, int64_t granted);
  ~FailingAllocations();
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;
};

}  // namespace dioramix::testing
