#include "scene/scene_clock.h"

#include <cstdint>

#include "platform/clock.h"

namespace dioramix {

float ReadSceneClock(float fixedStep) {
  static const uint32_t start = GetMilliseconds();
  static uint32_t steps = 0;

  if (fixedStep != 0) return static_cast<float>(steps++) * fixedStep;
  return static_cast<float>((GetMilliseconds() - start) * 0.001);
}

}  // namespace dioramix
