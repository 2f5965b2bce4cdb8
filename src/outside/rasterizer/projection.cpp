/*
 * Bounds a box on the screen by projecting its corners in front of the near plane, plus the points
 * where its edges cross that plane. Corners behind it are never divided by their z. A box wholly
 * behind gives no bounds.
 */
#include "outside/rasterizer/projection.h"

#include <algorithm>
#include <array>

namespace dioramix::raster {
namespace {

constexpr float kBoxLimit = 32000;
constexpr int kBoxCorners = 8;

Point3 CutAtNearPlane(Point3 front, Point3 behind) {
  // From 0 at the front point to 1 at the one behind: z of 0.03 and -0.01 give 0.02 / 0.04 = 0.5.
  const double t = (double{front.z} - kNearPlane) / (double{front.z} - behind.z);
  const auto between = [t](double from, double to) { return static_cast<float>(from + (to - from) * t); };
  return {between(front.x, behind.x), between(front.y, behind.y), kNearPlane};
}

}  // namespace

std::optional<Box3> Projection::ProjectBox(const Matrix34& toView, const Box3& box) const {
  std::array<Point3, kBoxCorners> corners;
  for (int i = 0; i < kBoxCorners; ++i) corners[i] = Scaled(toView.TransformPoint(box.Corner(i)), scale);
  // NaN compares false with the near plane, so it would pass for a point in front.
  if (!IsFinite(offset) || !std::all_of(corners.begin(), corners.end(), IsFinite)) return std::nullopt;

  std::optional<Box3> bounds;
  const auto include = [&](Point3 q) {
    const Point3 screen = ToScreen(q);
    // At z = 0.01 an x of 500 lands near 50000 and is held at 32000, still outside the guard band.
    const Point3 point = {std::clamp(screen.x, -kBoxLimit, kBoxLimit), std::clamp(screen.y, -kBoxLimit, kBoxLimit),
                          screen.z + offset.z};
    if (!bounds) bounds = Box3::Around(point);
    bounds->Include(point);
  };
  // Most boxes lie wholly beyond the near plane, and have no edge to cut.
  const bool anyBehind = std::any_of(corners.begin(), corners.end(), [](Point3 q) { return q.z < kNearPlane; });
  for (int i = 0; i < kBoxCorners; ++i) {
    if (corners[i].z < kNearPlane) continue;
    include(corners[i]);
    if (!anyBehind) continue;
    // Flipping one bit of the index gives the corner across one edge. A cut edge is met once, from
    // its front end.
    for (const int neighbor : {i ^ 1, i ^ 2, i ^ 4}) {
      if (corners[neighbor].z < kNearPlane) include(CutAtNearPlane(corners[i], corners[neighbor]));
    }
  }
  return bounds;
}

}  // namespace dioramix::raster
