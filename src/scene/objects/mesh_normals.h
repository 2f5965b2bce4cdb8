#pragma once

#include <span>

#include "scene/objects/edge_table.h"
#include "scene/objects/mesh.h"

namespace dioramix {

/// Face normals point inwards, against (B - A) x (C - A); stored scenes rely on it. Whatever makes a shading normal of
/// them applies the sign a second time.
inline constexpr float kNormalSign = -1.0f;

/// What stands in where faces give no direction: they have no area, or cancel out.
inline constexpr Point3 kFallbackNormal{0, 0, 1};

/// `sum` at exactly unit length, or kFallbackNormal.
Point3 UnitNormal(const Point3& sum);

/// One inward normal for each face: of roughly unit length, or else as long as twice the face's area. Zero for a face
/// with an index out of range. Empty for a mesh without faces or vertices.
PointArray MakeFaceNormals(const Mesh& mesh, bool normalize);

/// One outward normal of roughly unit length for each vertex: the sum of the normals of its faces.
PointArray MakeVertexNormals(const Mesh& mesh, std::span<const Point3> faceNormals);

/// Gives a vertex one normal for each side of the creases that meet there, and sets `normalIndices` (empty if no vertex
/// needs a second normal). An edge is a crease when the cosine between its faces is below `creaseCos`, or when they
/// share no smoothing group.
///
/// `mesh` comes with unit face normals and with generated normals, in which normal v belongs to vertex v. A vertex
/// without a crease keeps that normal. False when memory runs out.
bool SplitNormalsAtCreases(Mesh& mesh, const KLREdgeTable& edges, float creaseCos);

/// Adds `weight` times the normal at the far end of each shared edge to the normal at the near end, then renormalises.
/// Saves the normals as `baseNormals` first, unless there are as many of those already.
void BlendNormalsAlongEdges(Mesh& mesh, const KLREdgeTable& edges, float weight);

}  // namespace dioramix
