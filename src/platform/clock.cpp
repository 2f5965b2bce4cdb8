/*
 * Reads either the steady clock or a counter that moves only by calls, as one flag decides.
 */
#include "platform/clock.h"

#include <atomic>
#include <chrono>

namespace dioramix {
namespace {

// Atomic so that any thread may read the clock.
std::atomic<bool> isVirtual = false;
std::atomic<uint32_t> virtualTime = 0;

}  // namespace

uint32_t GetMilliseconds() {
  if (isVirtual) return virtualTime;
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void UseVirtualClock(uint32_t startMilliseconds) {
  // The time is set before the flag, so a thread that sees the flag turn on does not read the
  // older counter.
  virtualTime = startMilliseconds;
  isVirtual = true;
}

void UseRealClock() { isVirtual = false; }

bool IsClockVirtual() { return isVirtual; }

void AdvanceVirtualClock(uint32_t milliseconds) { virtualTime += milliseconds; }

}  // namespace dioramix
