#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

#include "outside/rasterizer/projection.h"

namespace dioramix::raster {

/// A little beyond the guard band, so that rounding never cuts at a vertex that other triangles use unclipped.
inline constexpr float kSideLimit = kGuardBand + 8;

/// A vertex in q space. Its position is in doubles, because a cut may lie very far from both ends of its edge.
struct ClipVertex {
  double x = 0, y = 0, z = 0;
  Point3 normal;
  Point3 texCoord;

  /// The pixel position and 1 / q.z of a vertex that clipping has left.
  Point3 ToScreen(const Projection& projection) const {
    const Point3 q = {static_cast<float>(x), static_cast<float>(y), std::max(static_cast<float>(z), kNearPlane)};
    const Point3 screen = projection.ToScreen(q);
    const auto limit = [](float value) { return value > -kSideLimit ? std::min(value, kSideLimit) : -kSideLimit; };
    return {limit(screen.x), limit(screen.y), screen.z};
  }
};

struct ClipPolygon {
  /// Each of the five planes adds one corner at most to a convex polygon.
  static constexpr size_t kMaxCorners = 8;

  std::array<ClipVertex, kMaxCorners> corners;
  size_t count = 0;
};

/// The part of a triangle in front of the near plane and within the guard band. Triangles that share an edge cut it at
/// the very same points.
ClipPolygon ClipTriangle(const std::array<ClipVertex, 3>& triangle, const Projection& projection);

/// The same for a line; false when nothing is left.
bool ClipLine(ClipVertex& a, ClipVertex& b, const Projection& projection);

/// Positive when the triangle turns clockwise on the screen, even if part of it lies behind the eye.
double ScreenTurn(const std::array<ClipVertex, 3>& triangle);

}  // namespace dioramix::raster
