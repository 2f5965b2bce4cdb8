#pragma once

#include <cstdint>

#include "foundation/bit_array.h"
#include "foundation/flags.h"
#include "scene/objects/mesh.h"
#include "scene/objects/vertex_group.h"

namespace dioramix {

enum class MeshDefect : uint32_t {
  DegenerateFace = 1 << 0,  ///< A face uses a vertex twice.
  BadPositionIndex = 1 << 1,
  BadTexCoordIndex = 1 << 2,
  BadNormalIndex = 1 << 3,
  BadMaterialIndex = 1 << 4,
  TextureWithoutTexCoords = 1 << 5,
};

/// What is wrong with the indices of a face of `mesh`, its material aside.
Flags<MeshDefect> FindFaceDefects(const Mesh& mesh, uint32_t face);

/// Sets the faces' material indices to 0 where they are not below `materialCount`. Whether any changed.
bool ResetBadMaterialIndices(Mesh& mesh, uint32_t materialCount);

/// Takes `faces` out of the corner arrays, the materials, the smoothing groups and the face groups. Face normals and
/// quads are left as they are. False if an array could not be resized.
bool RemoveFaces(Mesh& mesh, VertexGroupList& groups, const BitArray& faces);

}  // namespace dioramix
