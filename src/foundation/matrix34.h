#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/box3.h"
#include "foundation/point.h"

namespace dioramix {

/// An affine map for row vectors, p' = p * M; the value of an `mx34` property. `a * b` applies `a` first.
struct Matrix34 {
  /// Three rows of the linear part, then the translation row (m[9], m[10], m[11]).
  float m[12] = {};

  /// All zeros, like a new property value. See `Identity`.
  constexpr Matrix34() = default;
  constexpr explicit Matrix34(float diagonal) : m{diagonal, 0, 0, 0, diagonal, 0, 0, 0, diagonal, 0, 0, 0} {}
  constexpr Matrix34(Point3 x, Point3 y, Point3 z, Point3 translation)
      : m{x.x, x.y, x.z, y.x, y.y, y.z, z.x, z.y, z.z, translation.x, translation.y, translation.z} {}

  static constexpr Matrix34 Identity() { return Matrix34(1); }
  constexpr void SetIdentity() { *this = Identity(); }
  constexpr void SetZero() { *this = Matrix34(); }

  constexpr float& operator[](size_t index) { return m[index]; }
  constexpr float operator[](size_t index) const { return m[index]; }

  /// Rows 0 to 2 are the images of the axes; row 3 is the translation.
  constexpr Point3 Row(size_t row) const { return {m[3 * row], m[3 * row + 1], m[3 * row + 2]}; }
  constexpr void SetRow(size_t row, Point3 value) {
    m[3 * row] = value.x;
    m[3 * row + 1] = value.y;
    m[3 * row + 2] = value.z;
  }
  constexpr Point3 Translation() const { return Row(3); }
  constexpr void SetTranslation(Point3 value) { SetRow(3, value); }

  [[nodiscard]] constexpr Point3 TransformPoint(Point3 p) const { return TransformVector(p) + Translation(); }
  /// Without the translation.
  [[nodiscard]] constexpr Point3 TransformVector(Point3 v) const { return v.x * Row(0) + v.y * Row(1) + v.z * Row(2); }
  /// By the transposed linear part, which undoes a pure rotation.
  [[nodiscard]] constexpr Point3 TransposeTransformVector(Point3 v) const {
    return {Dot(Row(0), v), Dot(Row(1), v), Dot(Row(2), v)};
  }
  /// The bounds of the transformed corners; with `flat`, of the four at the box's least z only.
  [[nodiscard]] Box3 TransformBox(const Box3& box, bool flat = false) const;

  /// Transforms `count` interleaved points; strides are in floats and `dst` may be `src`. A source stride of 2 means
  /// points (x, y, 1), and their results get z = 1 where the destination has room for it.
  void TransformPoints(float* dst, int32_t dstStride, const float* src, int32_t srcStride, int32_t count,
                       bool withTranslation) const;

  // These append a step to the map, so they act on the translation too. Angles are in radians.
  constexpr void Translate(Point3 offset) { SetTranslation(Translation() + offset); }
  constexpr void Scale(Point3 factors) {
    for (size_t row = 0; row < 4; ++row) SetRow(row, Scaled(Row(row), factors));
  }
  /// Turns z towards y: the opposite way to `TransformParts::rotation`. Stored scenes rely on it.
  void RotateX(float angle);
  /// Turns z towards x, like `TransformParts::rotation`.
  void RotateY(float angle);
  /// Turns y towards x: the opposite way to `TransformParts::rotation`. Stored scenes rely on it.
  void RotateZ(float angle);
  /// `RotateY` by angles.x, then `RotateX` by angles.y, then `RotateZ` by angles.z.
  void RotateEuler(Point3 angles);

  /// Of the linear part; negative for a mirroring map.
  float Determinant() const;
  /// All zeros when the determinant is exactly 0.
  [[nodiscard]] Matrix34 GetInverse() const;
  void Invert() { *this = GetInverse(); }

  friend constexpr Matrix34 operator*(const Matrix34& a, const Matrix34& b) {
    return {b.TransformVector(a.Row(0)), b.TransformVector(a.Row(1)), b.TransformVector(a.Row(2)),
            b.TransformPoint(a.Row(3))};
  }
  constexpr Matrix34& operator*=(const Matrix34& then) { return *this = *this * then; }
  [[nodiscard]] constexpr Matrix34 PreMultiply(const Matrix34& first) const { return first * *this; }

  /// A NaN element never makes two matrices differ.
  friend constexpr bool operator==(const Matrix34& a, const Matrix34& b) {
    for (size_t i = 0; i < 12; ++i) {
      if (a[i] < b[i] || a[i] > b[i]) return false;
    }
    return true;
  }
};

/// The determinant of the 3x3 matrix with these rows.
float Determinant3(Point3 row0, Point3 row1, Point3 row2);

/// A `Matrix34` taken apart, in the order in which the parts apply. A new value is the identity.
struct TransformParts {
  Point3 scale = {1, 1, 1};
  Point3 shear;     ///< x holds xy, y holds yz, z holds xz.
  Point3 rotation;  ///< Radians: about x, then y, then z.
  Point3 translation;

  /// A mirroring matrix gets three negative scales; a collapsed axis gets scale 0 and no shear. `canonical` chooses,
  /// of the two triples of angles that give the rotation, the one whose z lies within a quarter turn of 0.
  [[nodiscard]] static TransformParts FromMatrix(const Matrix34& matrix, bool canonical = true);
  [[nodiscard]] Matrix34 ToMatrix() const;
  constexpr void SetIdentity() { *this = {}; }
};

}  // namespace dioramix
