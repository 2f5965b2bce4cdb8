/*
 * Update copies what is needed out of the segment's keys, and Interpolate works from that copy
 * without going back to them. A changed key therefore shows only after the next Update.
 */
#include "animation/interpolators/basic_interpolators.h"

#include "animation/interpolators/rotation_value.h"
#include "animation/keys/numeric_key.h"

namespace dioramix {

void KLRStepInterpolator::Update(const Segment& segment) {
  const KLRNumericKey* key = segment.Entry(0).key->AsNumeric();
  // No buffer has the size -1, so Interpolate answers false after a key that is not numeric.
  valueSize_ = key ? key->GetValueSize() : -1;
  if (key) value_ = key->GetEffectiveValue();
}

bool KLRStepInterpolator::Interpolate(Bytes out, PropertyTypeCode type, float) {
  return std::ssize(out) == valueSize_ && WriteComponents(value_, type, out);
}

void KLRLinearInterpolator::Update(const Segment& segment) {
  const KLRNumericKey* start = segment.Entry(0).key->AsNumeric();
  const KLRNumericKey* end = segment.Entry(1).key->AsNumeric();
  // Reset first, so that an early return does not leave the size of the previous segment in force.
  valueSize_ = -1;
  if (!start || !end) return;
  valueSize_ = start->GetValueSize();
  isLast_ = segment.IsLast();
  start_ = start->GetEffectiveValue();
  end_ = end->GetEffectiveValue();
}

bool KLRLinearInterpolator::Interpolate(Bytes out, PropertyTypeCode type, float parameter) {
  // The last segment holds its start value. Otherwise, from 2 to 6 at 0.25, this gives 1.5 + 1.5 =
  // 3.
  const KeyValue value = isLast_ ? start_ : (1 - parameter) * start_ + parameter * end_;
  return std::ssize(out) == valueSize_ && WriteComponents(value, type, out);
}

void KLRSmoothRotationInterpolator::Update(const Segment& segment) {
  const bool oldDegrees = TestFlag(InterpolatorFlag::OldDegrees);
  start_ = KeyRotation(*segment.Entry(0).key, oldDegrees);
  end_ = KeyRotation(*segment.Entry(1).key, oldDegrees);
}

bool KLRSmoothRotationInterpolator::Interpolate(Bytes out, PropertyTypeCode type, float parameter) {
  return QuatToValue(out, type, Quat::Slerp(parameter, start_, end_));
}

}  // namespace dioramix
