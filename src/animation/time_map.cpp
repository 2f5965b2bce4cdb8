/*
 * Scales the time of a subtree by multiplying each step of the parent's time by a slope.
 */
#include "animation/time_map.h"

#include <cmath>

namespace dioramix {

PropertyRows KLRTimeMap::Properties() { return {Row::Value<float>("slop"_cc, &Self::GetSlope, &Self::SetSlope)}; }

bool KLRTimeMap::SetSlope(float slope) {
  if (!std::isfinite(slope)) return false;
  slope_ = slope;
  return true;
}

bool KLRTimeMap::AdvanceTime(float parentTime) {
  if (const std::optional<bool> changed = RestartOrIdle(parentTime)) return *changed;
  // Only the new step is scaled, so changing the slope causes no jump. At slope 2, a step of 0.5
  // adds 1.
  localTime_ += slope_ * StepTo(parentTime);
  parentTime_ = parentTime;
  return true;
}

}  // namespace dioramix
