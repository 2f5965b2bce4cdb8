#pragma once

#include <atomic>
#include <cstdint>

namespace dioramix::raster {

/// A count that threads sleep on until it moves on. Unlike `std::atomic::wait`, a sleeper does not first yield its
/// processor again and again, and moving the count on makes no system call while nobody sleeps.
class WakeSignal {
 public:
  uint32_t Load() const { return count_.load(std::memory_order_acquire); }

  /// Moves the count on, and wakes one sleeper or all of them.
  void Raise(bool all);

  /// Sleeps while the count is still `seen`, as `Load` gave it. May return sooner.
  void Sleep(uint32_t seen);

 private:
  std::atomic<uint32_t> count_ = 0;
  std::atomic<uint32_t> sleepers_ = 0;
};

}  // namespace dioramix::raster
