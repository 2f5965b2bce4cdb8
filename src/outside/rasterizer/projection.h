#pragma once

#include <optional>

#include "foundation/box3.h"
#include "foundation/matrix34.h"
#include "foundation/point.h"

namespace dioramix::raster {

inline constexpr float kNearPlane = 0.01f;

/// Pixel positions within +- this need no clipping. It holds the largest surface, and keeps the difference of two
/// snapped coordinates exact in a float.
inline constexpr float kGuardBand = 24000;

/// Takes view space to the screen. Between the two lies *q space*: view space times `scale`.
struct Projection {
  Point3 scale = {1, 1, 1};
  Point3 offset;

  friend bool operator==(const Projection&, const Projection&) = default;

  /// The pixel position, and 1 / q.z, of a point in front of the eye.
  Point3 ToScreen(Point3 q) const {
    const float w = 1 / q.z;
    return {q.x * w + offset.x, q.y * w + offset.y, w};
  }

  /// The pixel positions and depths of the part of `box` in front of the near plane, if any.
  std::optional<Box3> ProjectBox(const Matrix34& toView, const Box3& box) const;
};

inline bool IsFinite(Point3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

}  // namespace dioramix::raster
