#pragma once

#include <array>

#include "animation/keys/key_value.h"
#include "foundation/quat.h"

namespace dioramix {

/// The Kochanek-Bartels shape of a spline at one key, each usually in [-1, 1]. All zeros is Catmull-Rom.
struct Tcb {
  float tension = 0;
  float continuity = 0;
  float bias = 0;

  friend bool operator==(const Tcb&, const Tcb&) = default;
};

/// What shapes one segment: the key before it, its two keys and the key after it. End keys repeat.
struct SplineControls {
  std::array<KeyValue, 4> values;
  std::array<float, 4> times{};
  Tcb start;
  Tcb end;
};

/// A cubic Hermite segment through values of up to four components.
struct HermiteCurve {
  using Value = KeyValue;

  KeyValue p0, p1;  ///< The values at the ends.
  KeyValue t0, t1;  ///< The tangents there.

  static HermiteCurve Through(const SplineControls& controls);

  KeyValue PointAt(float t) const;

  static float Distance(const KeyValue& a, const KeyValue& b);
  /// Whether the way from `a` to `b` bends by more than about 18 degrees at `middle`. False for non-finite values.
  static bool NeedsSubdivision(const KeyValue& a, const KeyValue& b, const KeyValue& middle);
};

/// A cubic Bezier segment on the sphere of rotations. It is measured by where it carries the z axis, so a turn about z
/// alone has no length.
struct KLRQuatBezier {
  using Value = Quat;

  Quat b0, b1, b2, b3;

  /// The control values are quaternions.
  static KLRQuatBezier Through(const SplineControls& controls);

  Quat PointAt(float t) const;

  /// In radians.
  static float Distance(const Quat& a, const Quat& b);
  static bool NeedsSubdivision(const Quat& a, const Quat& b, const Quat& middle);
};

}  // namespace dioramix
