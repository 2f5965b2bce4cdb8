/*
 * Turns objects to follow a path, with their front axis against the motion. Align samples the path
 * now and one step ahead, takes the direction between the two points, and works out a single
 * rotation that WriteRotation stores in each target in the type of its property. Every check on
 * the direction comes before the first write, so a failure leaves all targets as they were.
 */
#include "animation/align_rotation_animator.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "animation/interpolators/interpolator.h"
#include "animation/interpolators/rotation_value.h"
#include "foundation/numeric.h"

namespace dioramix {
namespace {

std::optional<Point3> DirectionOf(Point3 vector) {
  constexpr float kLeastSquaredLength = 0.00001f;
  const float squared = LengthSquared(vector);
  // Anything shorter than about 0.003 has no usable direction; normalizing it would magnify
  // rounding noise.
  if (!std::isfinite(squared) || squared < kLeastSquaredLength) return std::nullopt;
  return Normalized(vector);
}

/// As nearly upright as it can be, so that turning about it keeps an object on its feet.
Point3 PerpendicularTo(Point3 unit) {
  constexpr Point3 kUp{0, 1, 0};
  // Takes from "up" its part along `unit`. If `unit` is itself vertical nothing is left, and the
  // cross product steps in: (0, 1, 0) gives (0, 0, -1).
  return DirectionOf(kUp - unit * Dot(kUp, unit)).value_or(Cross(unit, Point3{1, 0, 0}));
}

/// The shortest turn that takes `front` to the opposite of `motion`. Both are unit vectors.
Quat TurnAgainst(Point3 front, Point3 motion) {
  constexpr float kLeastSine = 1e-6f;
  const Point3 axis = Cross(motion, front);
  // Rounding can push the length just over 1, for which asin gives NaN.
  const float sine = std::min(Length(axis), 1.0f);
  const float acute = std::asin(sine);
  // The sine cannot tell an angle from its supplement, so the dot product decides: with `front`
  // along the motion the turn is a half circle, and with it already opposite the turn is 0.
  const float angle = Dot(motion, front) >= 0 ? kPiF - acute : acute;
  return Quat::FromAxisAngle(angle, sine < kLeastSine ? PerpendicularTo(front) : axis);
}

void WriteRotation(IKLRComponent& target, FourCC id, const Quat& rotation) {
  std::array<std::byte, sizeof(Matrix34)> buffer{};
  const PropertyTypeCode type = target.GetPropertyType(id);
  const int32_t size = SizeOfType(type);
  // A type without a size, or one larger than a matrix, does not fit the buffer, and its target is
  // left alone.
  if (size <= 0 || size > std::ssize(buffer)) return;

  const Bytes value(buffer.data(), static_cast<size_t>(size));
  if (type == property_type::kMatrix) target.GetProperty(id, value);  // For its translation.
  if (QuatToValue(value, type, rotation)) ApplyPlainValue(target, RadianPropertyFor(id), value, type);
}

}  // namespace

void KLRAlignRotationAnimator::ReleaseLinks() {
  pathSource_.Reset();
  Base::ReleaseLinks();
}

bool KLRAlignRotationAnimator::SetPathSource(IKLRComponent* source) {
  auto* keys = As<KLRKeysAnimator>(source);
  if (keys) pathSource_ = keys;
  return keys != nullptr;
}

bool KLRAlignRotationAnimator::Align(float time) {
  if (!pathSource_) return false;
  const std::optional<Point3> ahead = pathSource_->Evaluate<Point3>(time + step_);
  const std::optional<Point3> here = pathSource_->Evaluate<Point3>(time);
  const std::optional<Point3> motion = ahead && here ? DirectionOf(*ahead - *here) : std::nullopt;
  const std::optional<Point3> front = DirectionOf(front_);
  if (!motion || !front) return false;

  const Quat rotation = TurnAgainst(*front, *motion);
  for (int32_t i = 0; i < GetTargetCount(); ++i) {
    if (const ComPtr<IKLRComponent> target = GetTarget(i)) WriteRotation(*target, GetTargetInt(i), rotation);
  }
  return true;
}

bool KLRAlignRotationAnimator::Tick(IRasterDevice* device, float parentTime) {
  return TickAnimator(device, parentTime, [this] { return Align(localTime_); });
}

}  // namespace dioramix
