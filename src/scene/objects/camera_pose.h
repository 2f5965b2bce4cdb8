#pragma once

#include <cstdint>

#include "foundation/matrix34.h"
#include "foundation/numeric.h"
#include "foundation/point.h"

namespace dioramix {

/// Scenes store these codes. A code without a name moves like `Walk`.
enum class CameraMode : int32_t {
  Orbit = 0,     ///< Circles the pivot.
  Walk = 1,      ///< Moves over the horizontal plane.
  Panorama = 2,  ///< Turns on the spot.
  Still = 3,     ///< Ignores the pointer.
};

/// The components of a triple of camera angles, which is *not* ordered x, y, z.
inline constexpr size_t kYaw = 0;    ///< About y.
inline constexpr size_t kPitch = 1;  ///< About x.
inline constexpr size_t kRoll = 2;   ///< About z.

/// The bounds that navigation keeps a pose within. Where a minimum exceeds its maximum, the maximum wins.
struct CameraLimits {
  static constexpr float kFar = 1e7f;

  Point3 translationMin{-kFar, -kFar, -kFar};
  Point3 translationMax{kFar, kFar, kFar};
  Point3 scaleMin{0.2f, 0.2f, 0.2f};
  Point3 scaleMax{kFar, kFar, kFar};
  Point3 rotationMin{-kPiF, -kPiF / 2, -kPiF};  ///< Yaw, pitch and roll in radians.
  Point3 rotationMax{kPiF, kPiF / 2, kPiF};
  float distanceMin = 0;  ///< Both distances are multiplied by the z of the unit scale.
  float distanceMax = kFar;
};

/// Where a camera is. It holds two descriptions side by side: an orbit for `CameraMode::Orbit`, and a free one for the
/// other modes. A new pose looks along +z from (0, 0, -4) in both.
///
/// View space has x to the right, y up and z forward.
struct CameraPose {
  // The orbit description.
  float distance = 4;
  Point3 pivot;
  Point3 rotation;  ///< Yaw, pitch and roll in radians.

  // The free description.
  Point3 location{0, 0, 4};  ///< *Minus* the position of the eye: stored scenes rely on it.
  Point3 look;               ///< Yaw, pitch and roll in radians.

  Point3 translation;         ///< In view space while orbiting; otherwise added to `location`.
  Point3 scale{1, 1, 1};      ///< Multiplies the projection; z also divides the orbit distance.
  Point3 translation2d;       ///< Shifts the picture, in pixels.
  Point3 scale2d{1, 1, 1};    ///< Magnifies the picture.
  Point3 unitScale{1, 1, 1};  ///< World units for one unit of distance, pivot, location and translation.

  /// From world space to view space.
  Matrix34 ViewMatrix(CameraMode mode) const;

  // These make one description show what the other does, as long as the unit scale is 1.

  /// From free to orbit. Of equivalent angles it takes those nearest to `limits`.
  void OrbitAround(const Point3& newPivot, const CameraLimits& limits);
  /// From orbit to free.
  void LeaveOrbit();

  /// The point that the free description sees straight ahead at `range`.
  Point3 PointAhead(float range) const;

  /// Makes the orbit description that of `view`, around the origin at distance 0.
  void SetOrbitFromMatrix(const Matrix34& view);
};

/// Scenes can set any scale to zero. These divide by a tiny number instead, to keep infinities out of a pose.
constexpr float DivideByScale(float value, float scale) { return value / (scale == 0 ? 0.0001f : scale); }
constexpr Point3 DivideByScale(Point3 value, Point3 scale) {
  return {DivideByScale(value.x, scale.x), DivideByScale(value.y, scale.y), DivideByScale(value.z, scale.z)};
}

}  // namespace dioramix
