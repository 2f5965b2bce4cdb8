#include "scene/scene_clock.h"

#include <cstdint>

#include "platform/clock.h"

namespace dioramix {

float ReadSceneClock(float fixedStep) {
  static const uint32_t start = GetMilliseconds();
  static uint32_t steps = 0;

  if (fixedStep != 0) return static_cast<float>(steps++) * fixedStep;
  // A virtual clock has its own zero, and may have been set back since the first reading.
  const uint32_t elapsed = GetMilliseconds() - (IsClockVirtual() ? 0 : start);
  return static_cast<float>(elapsed * 0.001);
}

}  // namespace dioramix
