#pragma once

#include <cstdint>

#include "scene/objects/geometry3d.h"

// Each fills a geometry with a shape of primitive_meshes.h, names it for the shape, builds its edge table and bounds,
// and marks it runo. Its options and its other arrays stay. False, with nothing written, for a shape without faces or
// with too many.

namespace dioramix {

bool BuildSphere(KLRGeometry3d& geometry, uint32_t resolution);
bool BuildCube(KLRGeometry3d& geometry, bool cubeMapping, bool onGround);
bool BuildCylinder(KLRGeometry3d& geometry, uint32_t resolution, uint32_t segments, float startDegrees,
                   float endDegrees, bool mirrorU, bool onGround);
bool BuildBox(KLRGeometry3d& geometry, uint32_t resolution, bool onGround);
bool BuildPyramid(KLRGeometry3d& geometry, uint32_t resolution, bool onGround);
bool BuildCone(KLRGeometry3d& geometry, uint32_t resolution, uint32_t segments, bool onGround);
bool BuildPlane(KLRGeometry3d& geometry, uint32_t resolution, uint32_t segments);

/// The sphere of panorama_mesh.h. It gets no name, edge table or shape kind.
bool BuildIpixMesh(KLRGeometry3d& geometry);

}  // namespace dioramix
