#pragma once

#include <gmock/gmock.h>

#include <utility>

#include "scene/objects/mesh.h"

namespace dioramix {

inline Mesh MakeMesh(PointArray positions, IndexArray positionIndices) {
  Mesh mesh;
  mesh.positions = std::move(positions);
  mesh.positionIndices = std::move(positionIndices);
  return mesh;
}

/// A unit square at z = 0 that faces +z, split along the edge 1-2.
inline Mesh MakeSquare() { return MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {0, 1, 2, 2, 1, 3}); }

/// Two faces that meet at a right angle along the edge 0-1: the first faces +y, the second +x and is twice as large.
inline Mesh MakeFold() { return MakeMesh({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 2, 0}}, {0, 1, 2, 1, 0, 3}); }

/// (B - A) x (C - A) at unit length.
inline Point3 FacingOf(const Mesh& mesh, const uint32_t* vertices) {
  const Point3 a = mesh.positions[vertices[0]];
  return Normalized(Cross(mesh.positions[vertices[1]] - a, mesh.positions[vertices[2]] - a));
}

inline Point3 NormalAtCorner(const Mesh& mesh, size_t corner) {
  return mesh.normals[(mesh.normalIndices.IsEmpty() ? mesh.positionIndices : mesh.normalIndices)[corner]];
}

/// Within the precision of FastRsqrt.
inline auto IsRoughly(Point3 expected) {
  constexpr float kTolerance = 2e-3f;
  return testing::AllOf(testing::Field("x", &Point3::x, testing::FloatNear(expected.x, kTolerance)),
                        testing::Field("y", &Point3::y, testing::FloatNear(expected.y, kTolerance)),
                        testing::Field("z", &Point3::z, testing::FloatNear(expected.z, kTolerance)));
}

}  // namespace dioramix
