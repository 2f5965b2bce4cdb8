#include "animation/interpolators/spline_curve.h"

#include <algorithm>
#include <cmath>

#include "foundation/numeric.h"

namespace dioramix {
namespace {

constexpr float kStraightCosineSquared = 0.9f;
constexpr float kLeastPositionStepSquared = 0.000001f;
constexpr float kLeastAxisStepSquared = 0.0001f;
constexpr float kParallelTolerance = 0.0001f;

struct Tangents {
  KeyValue start;
  KeyValue end;
};

/// Twice the share of `part` in `whole`: 1 for evenly spaced keys.
float SpacingFactor(float part, float whole) { return whole != 0 ? 2 * part / whole : 1; }

/// From the steps that lead into, along and out of the segment.
Tangents ComputeTangents(const SplineControls& controls, const KeyValue& before, const KeyValue& along,
                         const KeyValue& after, float scale) {
  const auto [t0, c0, b0] = controls.start;
  const auto [t1, c1, b1] = controls.end;
  const KeyValue start =
      scale * (1 - t0) * (1 + c0) * (1 + b0) * before + scale * (1 - t0) * (1 - c0) * (1 - b0) * along;
  const KeyValue end = scale * (1 - t1) * (1 - c1) * (1 + b1) * along + scale * (1 - t1) * (1 + c1) * (1 - b1) * after;

  // The start is weighted by the interval before the segment, so a track leaves its first key at rest. Stored scenes
  // rely on it.
  const auto& time = controls.times;
  return {SpacingFactor(time[1] - time[0], time[2] - time[0]) * start,
          SpacingFactor(time[2] - time[1], time[3] - time[1]) * end};
}

/// The cosine is squared, so turning straight back is no bend.
template <class Vector>
bool Bends(const Vector& u, const Vector& v, float leastStepSquared) {
  const float uu = Dot(u, u);
  const float vv = Dot(v, v);
  if (uu < leastStepSquared || vv < leastStepSquared || !std::isfinite(uu * vv)) return false;
  const float uv = Dot(u, v);
  return uv * uv / (uu * vv) < kStraightCosineSquared;
}

Point3 ZImage(const Quat& rotation) { return rotation.ToMatrix().Row(2); }

}  // namespace

HermiteCurve HermiteCurve::Through(const SplineControls& controls) {
  const auto& c = controls.values;
  const Tangents tangents = ComputeTangents(controls, c[1] - c[0], c[2] - c[1], c[3] - c[2], 0.5f);
  return {c[1], c[2], tangents.start, tangents.end};
}

KeyValue HermiteCurve::PointAt(float t) const {
  const float square = t * t;
  const float cube = square * t;
  return (2 * cube - 3 * square + 1) * p0 + (3 * square - 2 * cube) * p1 + (cube - 2 * square + t) * t0 +
         (cube - square) * t1;
}

float HermiteCurve::Distance(const KeyValue& a, const KeyValue& b) { return std::sqrt(Dot(b - a, b - a)); }

bool HermiteCurve::NeedsSubdivision(const KeyValue& a, const KeyValue& b, const KeyValue& middle) {
  return Bends(middle - a, b - middle, kLeastPositionStepSquared);
}

KLRQuatBezier KLRQuatBezier::Through(const SplineControls& controls) {
  const auto rotation = [&](size_t key) { return controls.values[key].ToQuat(); };
  const auto stepFrom = [&](size_t key) { return (rotation(key).Conjugate() * rotation(key + 1)).Log(); };
  // Half for the mean of two steps, and a third for the distance of a Bezier control point.
  const Tangents tangents = ComputeTangents(controls, stepFrom(0), stepFrom(1), stepFrom(2), 1.0f / 6);
  return {rotation(1), rotation(1) * tangents.start.ToQuat().Exp(),
          rotation(2) * tangents.end.ToQuat().Exp().Conjugate(), rotation(2)};
}

Quat KLRQuatBezier::PointAt(float t) const {
  const Quat a = Quat::Slerp(t, b0, b1);
  const Quat b = Quat::Slerp(t, b1, b2);
  const Quat c = Quat::Slerp(t, b2, b3);
  return Quat::Slerp(t, Quat::Slerp(t, a, b), Quat::Slerp(t, b, c));
}

float KLRQuatBezier::Distance(const Quat& a, const Quat& b) {
  const Point3 za = ZImage(a);
  const Point3 zb = ZImage(b);
  const float cosine = Dot(za, zb);
  if (std::abs(cosine - 1) < kParallelTolerance) return 0;
  if (std::abs(cosine + 1) < kParallelTolerance) return kPiF;
  const float acute = std::asin(std::min(Length(Cross(za, zb)), 1.0f));
  return cosine >= 0 ? acute : kPiF - acute;
}

bool KLRQuatBezier::NeedsSubdivision(const Quat& a, const Quat& b, const Quat& middle) {
  const Point3 zMiddle = ZImage(middle);
  return Bends(zMiddle - ZImage(a), ZImage(b) - zMiddle, kLeastAxisStepSquared);
}

}  // namespace dioramix
