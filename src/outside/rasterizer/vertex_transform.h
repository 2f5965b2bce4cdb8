#pragma once

#include <span>

#include "foundation/matrix34.h"
#include "outside/rasterizer/projection.h"
#include "outside/rasterizer/vertex_records.h"

namespace dioramix::raster {

// Both write whole vectors, so `out` needs the slack that a `RecordBuffer` has.

/// Exactly what `toQ.TransformPoint` and `projection.ToScreen` give, with outcodes. A record that has any holds zeros.
void ProjectPositions(std::span<const Point3> positions, const Matrix34& toQ, const Projection& projection,
                      VertexRecord* out);

/// By the linear part of `matrix`, to unit length. A normal that has no direction becomes zero.
void TransformNormals(std::span<const Point3> normals, const Matrix34& matrix, VertexRecord* out);

}  // namespace dioramix::raster
