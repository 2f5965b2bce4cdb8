#include "foundation/quat.h"

#include <cmath>

namespace dioramix {
namespace {

/// Below this sine, an angle and its sine are taken to be equal.
constexpr double kSmallSine = 0.001;

Quat Compose(Point3 vector, double factor, double w) {
  return {static_cast<float>(vector.x * factor), static_cast<float>(vector.y * factor),
          static_cast<float>(vector.z * factor), static_cast<float>(w)};
}

double PreciseLength(Point3 v) { return std::sqrt(double{v.x} * v.x + double{v.y} * v.y + double{v.z} * v.z); }

}  // namespace

Quat Quat::FromAxisAngle(float angle, Point3 axis) {
  const double length = PreciseLength(axis);
  const double cosine = std::cos(angle / 2.0);
  if (cosine == 1 || length == 0) return {};
  return Compose(axis, std::sin(angle / 2.0) / length, cosine);
}

Quat Quat::FromRotation(float angle, Point3 axis) {
  return Compose(axis, std::sin(angle / 2.0), std::cos(angle / 2.0));
}

Quat Quat::FromAxisRotation(float angle, int32_t axis) {
  if (axis < 0 || axis > 2) return {};
  Point3 vector;
  vector[axis] = static_cast<float>(std::sin(angle / 2.0));
  return Compose(vector, 1, std::cos(angle / 2.0));
}

Quat Quat::FromEuler(Point3 angles) {
  return FromAxisRotation(angles.z, 2) * FromAxisRotation(angles.y, 1) * FromAxisRotation(angles.x, 0);
}

Quat Quat::Slerp(float t, const Quat& a, const Quat& b) {
  const float dot = Dot(a, b);
  const double cosine = std::abs(dot);
  double weightA = 1.0 - t;
  double weightB = t;
  if (cosine < 1) {
    const double angle = std::acos(cosine);
    weightA = std::sin(angle - t * angle) / std::sin(angle);
    weightB = std::sin(t * angle) / std::sin(angle);
  }
  return static_cast<float>(weightA) * a + static_cast<float>(dot < 0 ? -weightB : weightB) * b;
}

bool Quat::IsNear(const Quat& other) const {
  constexpr float kTolerance = 0.0001f;
  const Quat d = *this - other;
  return std::abs(d.x) < kTolerance && std::abs(d.y) < kTolerance && std::abs(d.z) < kTolerance &&
         std::abs(d.w) < kTolerance;
}

Quat Quat::Exp() const {
  const double angle = PreciseLength(Vector());
  const double sine = std::sin(angle);
  return Compose(Vector(), std::abs(sine) >= kSmallSine ? sine / angle : 1, std::cos(angle));
}

Quat Quat::Log() const {
  const double angle = std::abs(w) < 1 ? std::acos(double{w}) : 0;
  const double sine = std::sin(angle);
  return Compose(Vector(), sine >= kSmallSine ? angle / sine : 1, 0);
}

Matrix34 Quat::ToMatrix(Point3 translation) const {
  const double norm = double{x} * x + double{y} * y + double{z} * z + double{w} * w;
  const double s = norm > 0 ? 2 / norm : 0;
  const double xx = s * x * x, yy = s * y * y, zz = s * z * z;
  const double xy = s * x * y, xz = s * x * z, yz = s * y * z;
  const double wx = s * w * x, wy = s * w * y, wz = s * w * z;
  const auto row = [](double a, double b, double c) {
    return Point3{static_cast<float>(a), static_cast<float>(b), static_cast<float>(c)};
  };
  return {row(1 - yy - zz, xy + wz, xz - wy), row(xy - wz, 1 - xx - zz, yz + wx), row(xz + wy, yz - wx, 1 - xx - yy),
          translation};
}

}  // namespace dioramix
