#pragma once

#include <cstddef>

#include "outside/rasterizer/draw_call.h"
#include "outside/rasterizer/vertex_records.h"

namespace dioramix::raster {

struct TriangleList {
  ScreenMesh mesh;
  CornerIndices corners;
  bool clockwise = true;  ///< How the triangles to be drawn turn on the screen.
};

/// Of how many faces the normals had to be turned round to point to the side drawn.
struct NormalTally {
  size_t faces = 0;
  size_t turned = 0;

  NormalTally& operator+=(const NormalTally& other) {
    faces += other.faces;
    turned += other.turned;
    return *this;
  }
};

/// Adds the fragments of the triangles with these `numbers`, which must have survived `CullTriangles` unclipped.
/// A pixel is covered when its centre is inside, or on a top or left edge. Normals that point away from the side drawn
/// are turned round.
void FillTriangles(const TriangleList& list, Indices numbers, DrawCall& call);

/// Adds to `tally` what filling the same triangles for a lit draw would find.
void CountTurnedNormals(const TriangleList& list, Indices numbers, const DrawCall& call, NormalTally& tally);

}  // namespace dioramix::raster
