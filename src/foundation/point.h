#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "foundation/numeric.h"

namespace dioramix {

/// A position in whole pixels: x to the right, y down.
struct Point {
  int32_t x = 0;
  int32_t y = 0;

  friend constexpr bool operator==(Point, Point) = default;
};

/// A point or vector in the plane; the value of a `2dpt` property.
struct Point2 {
  float x = 0;
  float y = 0;

  constexpr float& operator[](size_t axis) { return axis == 0 ? x : y; }
  constexpr float operator[](size_t axis) const { return axis == 0 ? x : y; }
  friend constexpr bool operator==(Point2, Point2) = default;
};

constexpr Point2 ToPoint2(Point p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }
/// Toward zero, like `Truncate`.
constexpr Point ToPoint(Point2 p) { return {Truncate(p.x), Truncate(p.y)}; }

constexpr Point2 operator+(Point2 a, Point2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Point2 operator-(Point2 a, Point2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr Point2 operator-(Point2 a) { return {-a.x, -a.y}; }
constexpr Point2 operator*(Point2 a, float s) { return {a.x * s, a.y * s}; }
constexpr Point2 operator*(float s, Point2 a) { return a * s; }
constexpr Point2 operator/(Point2 a, float s) { return {a.x / s, a.y / s}; }
constexpr Point2& operator+=(Point2& a, Point2 b) { return a = a + b; }
constexpr Point2& operator-=(Point2& a, Point2 b) { return a = a - b; }
constexpr Point2& operator*=(Point2& a, float s) { return a = a * s; }

constexpr float Dot(Point2 a, Point2 b) { return a.x * b.x + a.y * b.y; }
/// Twice the signed area of the triangle (0, a, b).
constexpr float Cross(Point2 a, Point2 b) { return a.x * b.y - a.y * b.x; }
inline float Length(Point2 v) { return std::sqrt(Dot(v, v)); }
constexpr Point2 Lerp(Point2 a, Point2 b, float t) { return a + (b - a) * t; }

/// A point or vector in space; the value of a `3dpt` property.
struct Point3 {
  float x = 0;
  float y = 0;
  float z = 0;

  constexpr void Set(float newX, float newY, float newZ) { *this = {newX, newY, newZ}; }
  constexpr float& operator[](size_t axis) { return axis == 0 ? x : axis == 1 ? y : z; }
  constexpr float operator[](size_t axis) const { return axis == 0 ? x : axis == 1 ? y : z; }
  friend constexpr bool operator==(Point3, Point3) = default;
};

constexpr Point3 operator+(Point3 a, Point3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Point3 operator-(Point3 a, Point3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Point3 operator-(Point3 a) { return {-a.x, -a.y, -a.z}; }
constexpr Point3 operator*(Point3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Point3 operator*(float s, Point3 a) { return a * s; }
constexpr Point3 operator/(Point3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
constexpr Point3& operator+=(Point3& a, Point3 b) { return a = a + b; }
constexpr Point3& operator-=(Point3& a, Point3 b) { return a = a - b; }
constexpr Point3& operator*=(Point3& a, float s) { return a = a * s; }
constexpr Point3& operator/=(Point3& a, float s) { return a = a / s; }

constexpr float Dot(Point3 a, Point3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Point3 Cross(Point3 a, Point3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr float LengthSquared(Point3 v) { return Dot(v, v); }
inline float Length(Point3 v) { return std::sqrt(LengthSquared(v)); }
inline float Distance(Point3 a, Point3 b) { return Length(a - b); }
constexpr Point3 Lerp(Point3 a, Point3 b, float t) { return a + (b - a) * t; }

/// The unit vector along `v`. A vector of no length is returned as it is.
inline Point3 Normalized(Point3 v) {
  const float length = Length(v);
  return length > 0 ? v / length : v;
}

// Axis by axis.
constexpr Point3 Scaled(Point3 a, Point3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
constexpr Point3 Min(Point3 a, Point3 b) {
  return {b.x < a.x ? b.x : a.x, b.y < a.y ? b.y : a.y, b.z < a.z ? b.z : a.z};
}
constexpr Point3 Max(Point3 a, Point3 b) {
  return {b.x > a.x ? b.x : a.x, b.y > a.y ? b.y : a.y, b.z > a.z ? b.z : a.z};
}

}  // namespace dioramix
