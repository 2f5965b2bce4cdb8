/*
 * Turns the parent's steps into a position within a period, kept by clock_, and gives the children
 * that position as a fraction.
 */
#include "animation/time_normalize.h"

namespace dioramix {
namespace {

/// Seconds by which the time may pass the period before it wraps.
constexpr float kEndTolerance = 0.001f;

}  // namespace

IKLRComponent* KLRTimeNormalize::GetInterfaceById(FourCC code) {
  return code == "inrm"_cc ? this : Component::GetInterfaceById(code);
}

bool KLRTimeNormalize::AdvanceTime(float parentTime) {
  // Must precede RestartOrIdle, which clears the flag; otherwise the old phase would return on the
  // next step.
  if (TestFlag(TimeFlag::ResetPending)) clock_.position = 0;
  if (const std::optional<bool> changed = RestartOrIdle(parentTime, period_ > 0)) return *changed;
  const bool changed = Step(StepTo(parentTime));
  parentTime_ = parentTime;
  return changed;
}

bool KLRTimeNormalize::Step(float seconds) {
  // Written this way, the test also refuses NaN.
  if (!(period_ > 0)) return false;
  const bool moved = clock_.Advance(seconds, period_, kEndTolerance);
  // Position 1.5 in a period of 6 gives 0.25.
  localTime_ = clock_.position / period_;
  return moved;
}

}  // namespace dioramix
