#pragma once

#include <cstdint>

#include "foundation/matrix34.h"
#include "foundation/point.h"

namespace dioramix {

/// A quaternion; the value of a `quat` property. A new one is the identity. Nothing normalises it. Angles are radians.
struct Quat {
  float x = 0;
  float y = 0;
  float z = 0;
  float w = 1;

  /// About `axis`, which may have any length; no length gives the identity.
  [[nodiscard]] static Quat FromAxisAngle(float angle, Point3 axis);
  /// About `axis`, which is taken as it stands and not normalised.
  [[nodiscard]] static Quat FromRotation(float angle, Point3 axis);
  /// About the x (0), y (1) or z (2) axis; the identity for any other number.
  [[nodiscard]] static Quat FromAxisRotation(float angle, int32_t axis);
  /// About x, then y, then z, like `TransformParts::rotation`.
  [[nodiscard]] static Quat FromEuler(Point3 angles);
  /// From `a` (t = 0) to `b` (t = 1) the shorter way round.
  [[nodiscard]] static Quat Slerp(float t, const Quat& a, const Quat& b);

  constexpr Point3 Vector() const { return {x, y, z}; }
  constexpr float VectorLengthSquared() const { return LengthSquared(Vector()); }
  /// Whether every component differs by less than 0.0001.
  bool IsNear(const Quat& other) const;

  [[nodiscard]] constexpr Quat Conjugate() const { return {-x, -y, -z, w}; }
  /// The rotation that this value stands for when (x, y, z) is read as an axis and w as an angle.
  [[nodiscard]] Quat AxisAngleToRotation() const { return FromAxisAngle(w, Vector()); }
  /// The exponential of the vector part; w is ignored.
  [[nodiscard]] Quat Exp() const;
  /// The logarithm of a unit quaternion; its w is 0.
  [[nodiscard]] Quat Log() const;
  /// The rotation, followed by `translation`. The quaternion need not be a unit; a zero one does not rotate.
  [[nodiscard]] Matrix34 ToMatrix(Point3 translation = {}) const;

  friend constexpr bool operator==(const Quat&, const Quat&) = default;
};

constexpr Quat operator+(const Quat& a, const Quat& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
constexpr Quat operator-(const Quat& a, const Quat& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
constexpr Quat operator-(const Quat& q) { return {-q.x, -q.y, -q.z, -q.w}; }
constexpr Quat operator*(const Quat& q, float s) { return {q.x * s, q.y * s, q.z * s, q.w * s}; }
constexpr Quat operator*(float s, const Quat& q) { return q * s; }
constexpr Quat& operator*=(Quat& q, float s) { return q = q * s; }
constexpr float Dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

/// The Hamilton product. Unlike with matrices, `a * b` applies `b` first.
constexpr Quat operator*(const Quat& a, const Quat& b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

}  // namespace dioramix
