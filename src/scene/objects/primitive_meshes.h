#pragma once

#include <cstdint>
#include <optional>

#include "scene/objects/mesh.h"

// The meshes of the primitive shapes. y is up, angles run from +x towards +z, v = 1 is the top of a side, and
// (B - A) x (C - A) points outwards on every face. `onGround` shapes span y = 0 to 1, the others -0.5 to 0.5.
// Nothing is returned for a shape that would have more than kMaxPrimitiveFaces. A cylinder, cone or plane of
// resolution 0, or a plane of 0 segments, has its points and no faces; the other shapes need at least one cell.

namespace dioramix {

inline constexpr uint32_t kMaxPrimitiveFaces = 4'000'000;

/// Radius 1 about the origin, in `resolution` bands of `resolution` cells; at least 2. One normal for each vertex.
std::optional<Mesh> MakeSphereMesh(uint32_t resolution);

/// Edge 1. Each side shows the whole texture and has a material of its own: -z, +x, +z, -x, top, bottom.
/// With `cubeMapping` the texture is a cross that is folded around the cube, and there is one material.
Mesh MakeCubeMesh(bool cubeMapping, bool onGround);

/// Radius 1, height 1, with `resolution` cells around and `segments` bands. Any angles but 0 to 360 give one band, and
/// any but those and 0 to 0 a sector. Materials: side, top, bottom, then a sector's end cut and start cut.
std::optional<Mesh> MakeCylinderMesh(uint32_t resolution, uint32_t segments, float startDegrees, float endDegrees,
                                     bool mirrorU, bool onGround);

/// The cube with its sides cut into `resolution` bands.
std::optional<Mesh> MakeBoxMesh(uint32_t resolution, bool onGround);

/// Base 1 x 1, height 1, in `resolution` bands. Materials: the four sides, then the bottom.
std::optional<Mesh> MakePyramidMesh(uint32_t resolution, bool onGround);

/// Radius 1, height 1. Materials: side, bottom.
std::optional<Mesh> MakeConeMesh(uint32_t resolution, uint32_t segments, bool onGround);

/// 1 x 1 at y = 0, facing up, with `resolution` cells along x and `segments` along z.
std::optional<Mesh> MakePlaneMesh(uint32_t resolution, uint32_t segments);

}  // namespace dioramix
