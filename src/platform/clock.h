#pragma once

#include <cstdint>

// The process's one clock. It is real until a host makes it virtual, after which it moves only when told to, and the
// same input always gives the same frames.

namespace dioramix {

/// Milliseconds from an arbitrary start. It wraps after 49 days, so subtract readings as `uint32_t`.
uint32_t GetMilliseconds();

void UseVirtualClock(uint32_t startMilliseconds = 0);
void UseRealClock();
bool IsClockVirtual();
/// Has no effect on the real clock.
void AdvanceVirtualClock(uint32_t milliseconds);

/// Makes the clock virtual until the end of the scope, and real after it.
class ScopedVirtualClock {
 public:
  explicit ScopedVirtualClock(uint32_t startMilliseconds = 0) { UseVirtualClock(startMilliseconds); }
  ~ScopedVirtualClock() { UseRealClock(); }
  ScopedVirtualClock(const ScopedVirtualClock&) = delete;
  ScopedVirtualClock& operator=(const ScopedVirtualClock&) = delete;
};

}  // namespace dioramix
