/*
 * Cuts triangles and lines in q space, before any division by z, against the near plane and four
 * side planes. A triangle goes through the planes in turn, each cutting the polygon that the last
 * one left, while a line has its ends moved in place. Both make new vertices with the same
 * interpolation along an edge.
 */
#include "outside/rasterizer/clipping.h"

#include <algorithm>
#include <cmath>

namespace dioramix::raster {
namespace {

struct Plane {
  double x, y, z, constant;

  /// Not negative inside.
  double Distance(const ClipVertex& v) const { return x * v.x + y * v.y + z * v.z + constant; }
};

std::array<Plane, 5> ClipPlanes(const Projection& projection) {
  const double x = projection.offset.x;
  const double y = projection.offset.y;
  // The sides pass through the eye: the first of them asks that x + offset.x * z >= -kSideLimit *
  // z, which bounds x / z without dividing.
  return {{{0, 0, 1, -kNearPlane},
           {1, 0, kSideLimit + x, 0},
           {-1, 0, kSideLimit - x, 0},
           {0, 1, kSideLimit + y, 0},
           {0, -1, kSideLimit - y, 0}}};
}

/// Then it is inside all the planes too.
bool IsWithinGuardBand(const ClipVertex& v, const Projection& projection) {
  return v.z >= kNearPlane && std::abs(v.x + projection.offset.x * v.z) < kGuardBand * v.z &&
         std::abs(v.y + projection.offset.y * v.z) < kGuardBand * v.z;
}

/// Always measured from the inside, so that it does not matter which way the edge runs.
ClipVertex Cut(const Plane& plane, const ClipVertex& inside, const ClipVertex& outside) {
  // The inside distance is not negative and the outside one is, so the divisor is above zero:
  // distances 3 and -1 give t = 0.75.
  const double t = plane.Distance(inside) / (plane.Distance(inside) - plane.Distance(outside));
  const auto between = [t](double from, double to) { return from + (to - from) * t; };
  return {between(inside.x, outside.x), between(inside.y, outside.y), between(inside.z, outside.z),
          Lerp(inside.normal, outside.normal, static_cast<float>(t)),
          Lerp(inside.texCoord, outside.texCoord, static_cast<float>(t))};
}

ClipPolygon ClipToPlane(const ClipPolygon& polygon, const Plane& plane) {
  ClipPolygon kept;
  const auto keep = [&kept](const ClipVertex& corner) {
    // Rounding can make a flat polygon cross a plane more than twice.
    if (kept.count < ClipPolygon::kMaxCorners) kept.corners[kept.count++] = corner;
  };
  for (size_t i = 0; i < polygon.count; ++i) {
    const ClipVertex& from = polygon.corners[i];
    const ClipVertex& to = polygon.corners[(i + 1) % polygon.count];
    const bool fromInside = plane.Distance(from) >= 0;
    if (fromInside) keep(from);
    // A corner exactly on the plane counts as inside; beside an outside one it is also cut at t =
    // 0, so the same point is kept twice.
    if (fromInside != (plane.Distance(to) >= 0)) keep(fromInside ? Cut(plane, from, to) : Cut(plane, to, from));
  }
  return kept;
}

}  // namespace

ClipPolygon ClipTriangle(const std::array<ClipVertex, 3>& triangle, const Projection& projection) {
  ClipPolygon polygon = {{triangle[0], triangle[1], triangle[2]}, 3};
  for (const Plane& plane : ClipPlanes(projection)) polygon = ClipToPlane(polygon, plane);
  return polygon;
}

bool ClipLine(ClipVertex& a, ClipVertex& b, const Projection& projection) {
  if (IsWithinGuardBand(a, projection) && IsWithinGuardBand(b, projection)) return true;
  for (const Plane& plane : ClipPlanes(projection)) {
    const bool aInside = plane.Distance(a) >= 0;
    const bool bInside = plane.Distance(b) >= 0;
    // Earlier planes may already have moved an end when this returns false.
    if (!aInside && !bInside) return false;
    if (!aInside) a = Cut(plane, b, a);
    if (!bInside) b = Cut(plane, a, b);
  }
  return true;
}

double ScreenTurn(const std::array<ClipVertex, 3>& triangle) {
  const auto& [a, b, c] = triangle;
  // The triple product a * (b x c) needs no division: (0, 0, 1), (1, 0, 1), (0, 1, 1) give 1, and
  // swapping two corners gives -1.
  return a.x * (b.y * c.z - b.z * c.y) + a.y * (b.z * c.x - b.x * c.z) + a.z * (b.x * c.y - b.y * c.x);
}

}  // namespace dioramix::raster
