/*
 * Builds a sphere, flattened along its polar axis, as two hemispheres of quads closed by a fan of
 * triangles at each pole. Each hemisphere takes its texture coordinates from its own disc in the
 * picture, so the equator ring is stored twice with different v. The index arithmetic relies on
 * the order of points: the rings of 45 points first, from front to back, then the two poles.
 */
#include "scene/objects/panorama_mesh.h"

#include <cmath>
#include <numbers>

#include "foundation/numeric.h"
#include "scene/objects/mesh_normals.h"

namespace dioramix {
namespace {

constexpr uint32_t kRingPoints = 45;
constexpr uint32_t kBands = 15;  // Of one hemisphere.
constexpr uint32_t kRings = kBands + 1;
constexpr double kPoleInset = 0.001;  // In quarter turns.
constexpr float kAxisScale = std::numbers::sqrt3_v<float> / 2;
constexpr float kFrontV = 1.0f, kBackV = 1.5f;  // Where each hemisphere's half of the picture ends.

// The place of a unit direction (with y as the polar axis) in its hemisphere's disc; u spans 0 to 1, v 0 to 0.5.
Point2 ProjectOntoDisc(const Point3& direction) {
  constexpr float kDiscSize = 1023.0f / 1024;
  constexpr float kHalfRoot2 = std::numbers::sqrt2_v<float> / 2;
  const Point3 d = UnitNormal(direction);
  // The absolute value lets both hemispheres share one formula. The distance from the disc's
  // centre grows with the sine of half the angle from the pole: the pole lands on u 0.5, v 0.25,
  // and (1,0,0) on u of about 0.9995, just inside the edge.
  const float e = std::abs(d.y) + 1;
  const float scale = kDiscSize / std::sqrt(d.x * d.x + d.z * d.z + e * e);
  return {(scale * d.x + kHalfRoot2) * kHalfRoot2, (scale * d.z + kHalfRoot2) * kHalfRoot2 * 0.5f};
}

uint32_t AddPoint(Mesh& mesh, const Point3& direction, float endV) {
  const Point2 disc = ProjectOntoDisc(direction);
  mesh.positions.Add({direction.x, -direction.z, kAxisScale * direction.y});
  mesh.texCoords.Add({disc.x, endV - disc.y, 0});
  return mesh.VertexCount() - 1;
}

// `step` counts bands from the front pole.
void AddRing(Mesh& mesh, uint32_t step, float endV) {
  const double quarters = step == 0            ? kPoleInset
                          : step == 2 * kBands ? 2 - kPoleInset
                                               : static_cast<double>(step) / kBands;
  const double radius = std::sin(quarters * kPi / 2);
  // The cosine of a rounded quarter turn is not exactly zero, so the equator's height is set
  // outright.
  const auto height = static_cast<float>(step == kBands ? 0 : std::cos(quarters * kPi / 2));
  for (uint32_t i = 0; i < kRingPoints; ++i) {
    const double angle = 2 * kPi * i / kRingPoints;
    AddPoint(mesh, {static_cast<float>(radius * std::cos(angle)), height, static_cast<float>(radius * std::sin(angle))},
             endV);
  }
}

void AddHemisphere(Mesh& mesh, uint32_t firstStep, float endV) {
  const uint32_t first = mesh.VertexCount();
  for (uint32_t ring = 0; ring < kRings; ++ring) AddRing(mesh, firstStep + ring, endV);
  for (uint32_t band = 0; band < kBands; ++band) {
    const uint32_t ring = first + band * kRingPoints;
    for (uint32_t i = 0; i < kRingPoints; ++i) {
      // The modulo closes the ring: point 44 joins point 0.
      const uint32_t a = ring + i, b = ring + (i + 1) % kRingPoints;
      mesh.quadIndices.Append(Quad{a, b, b + kRingPoints, a + kRingPoints});
    }
  }
}

}  // namespace

Mesh MakeSphericalPanoramaMesh() {
  Mesh mesh;
  AddHemisphere(mesh, 0, kFrontV);
  AddHemisphere(mesh, kBands, kBackV);
  // Must be taken before the poles are added: 2 * 16 * 45 = 1440 ring points, so the last ring
  // starts at 1395.
  const uint32_t lastRing = mesh.VertexCount() - kRingPoints;
  const uint32_t frontPole = AddPoint(mesh, {0, 1, 0}, kFrontV);
  const uint32_t backPole = AddPoint(mesh, {0, -1, 0}, kBackV);

  IndexArray& faces = mesh.positionIndices;
  // The corner order runs along the ring against that of the adjoining quads, so all faces wind
  // the same way; the back fan does likewise.
  for (uint32_t i = 0; i < kRingPoints; ++i) faces.Append(Triangle{i, frontPole, (i + 1) % kRingPoints});
  for (uint32_t i = 0; i < kRingPoints; ++i) {
    faces.Append(Triangle{lastRing + i, lastRing + (i + 1) % kRingPoints, backPole});
  }
  return mesh;
}

}  // namespace dioramix
