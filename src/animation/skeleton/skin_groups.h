#pragma once

// The weighted vertex groups by which bones move a mesh. A mesh comes with one face group for each bone; the vertex
// groups are derived from those once, and stay with the geometry.

#include <cstdint>
#include <string_view>

#include "scene/objects/geometry3d.h"

namespace dioramix {

/// Appends a vertex group for each face group, with its name and the vertices of its faces. A vertex that two groups
/// share is split evenly, and unless `rigid` its neighbours on either side go a quarter to the other. The weights of
/// each vertex sum to 1.
///
/// Empty entries leave the list, and a face group that does not have one bit for each face is ignored. False, adding
/// nothing, when that leaves none or memory runs out.
bool BuildVertexGroupWeights(KLRGeometry3d& geometry, uint32_t vertexCount, bool rigid);

/// Whether the geometry has vertex groups. If any does not fit its rest positions, all are dropped first.
bool KeepFittingVertexGroups(KLRGeometry3d& geometry);

/// Whether BuildVertexGroupWeights would have anything to go by.
bool HasFittingFaceGroups(KLRGeometry3d& geometry);

inline bool IsVertexGroup(const KLRVertexGroup* group) { return group && group->kind == VertexGroupKind::Vertices; }

/// Whether the normals, and the rest normals too, are one for each vertex, as skinning them needs.
bool HasSkinnableNormals(const Mesh& mesh);

struct SkinOptions {
  bool weighted = true;  ///< Adds the bone's share to what is there. Otherwise the members are placed outright.
  bool normals = false;  ///< The normals too, which are not brought back to unit length.
};

/// Moves the group's members to their rest positions times `bone`.
void SkinGroup(Mesh& mesh, const KLRVertexGroup& group, const Matrix34& bone, SkinOptions options);

}  // namespace dioramix
