#pragma once

#include <atomic>
#include <cstdint>

namespace dioramix::raster {

/// Lets threads sleep until what they wait for comes about. Unlike `std::atomic::wait`, a sleeper does not first yield
/// its processor again and again, and raising the signal makes no system call, and writes nothing, while nobody sleeps.
class WakeSignal {
 public:
  /// Wakes one sleeper or all of them. Whatever they wait for must have come about first.
  void Raise(bool all) {
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (sleepers_.load(std::memory_order_relaxed) != 0) Wake(all);
  }

  /// Sleeps unless `ready()` holds. May return sooner.
  template <class Ready>
  void SleepUnless(Ready ready) {
    const uint32_t seen = count_.load(std::memory_order_relaxed);
    sleepers_.fetch_add(1, std::memory_order_relaxed);
    // Either a raiser sees this sleeper, or the sleeper sees what the raiser did before it raised.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (!ready()) Sleep(seen);
    sleepers_.fetch_sub(1, std::memory_order_relaxed);
  }

 private:
  void Wake(bool all);
  /// Sleeps while the count is `seen`.
  void Sleep(uint32_t seen);

  std::atomic<uint32_t> count_ = 0;
  std::atomic<uint32_t> sleepers_ = 0;
};

}  // namespace dioramix::raster
