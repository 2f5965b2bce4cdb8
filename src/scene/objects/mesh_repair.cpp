/*
 * Reports faces whose indices cannot be used, resets material indices, and cuts chosen faces out
 * of the mesh. RemoveFaces packs the per-face arrays by one set of bits, so the remaining faces
 * keep their own corners, materials and groups. The bits number the faces as they were before the
 * call.
 */
#include "scene/objects/mesh_repair.h"

#include <algorithm>

namespace dioramix {
namespace {

bool CornersExist(const IndexArray& corners, uint32_t face, const PointArray& points) {
  if (face >= corners.size() / 3) return false;
  const uint32_t* corner = &corners[size_t{face} * 3];
  return std::max({corner[0], corner[1], corner[2]}) < points.size();
}

bool RemoveEntries(IndexArray& entries, uint32_t entriesPerFace, const BitArray& faces) {
  uint32_t kept = 0;
  // `kept` never passes `i`, so packing in place overwrites only entries already read. Removing
  // face 1 of 3, with three entries each, moves entries 6 to 8 down to 3 to 5.
  for (uint32_t i = 0; i < entries.size(); ++i) {
    if (!faces.Test(i / entriesPerFace)) entries[kept++] = entries[i];
  }
  return entries.SetCount(kept);
}

bool RemoveBits(BitArray& bits, const BitArray& faces) {
  uint32_t kept = 0;
  for (uint32_t face = 0; face < bits.GetBitCount(); ++face) {
    if (!faces.Test(face)) bits.Set(kept++, bits.Test(face));
  }
  return bits.SetBitCount(kept);
}

}  // namespace

Flags<MeshDefect> FindFaceDefects(const Mesh& mesh, uint32_t face) {
  const auto isBad = [&](const IndexArray& corners, const PointArray& points) {
    return !points.IsEmpty() && !CornersExist(corners.IsEmpty() ? mesh.positionIndices : corners, face, points);
  };
  // Reads the corners directly, so `face` must be below FaceCount().
  const uint32_t* v = &mesh.positionIndices[size_t{face} * 3];
  Flags<MeshDefect> defects;
  defects.Set(MeshDefect::DegenerateFace, v[0] == v[1] || v[1] == v[2] || v[0] == v[2]);
  defects.Set(MeshDefect::BadPositionIndex, !mesh.SoundFace(face));
  defects.Set(MeshDefect::BadTexCoordIndex, isBad(mesh.texCoordIndices, mesh.texCoords));
  defects.Set(MeshDefect::BadNormalIndex, isBad(mesh.normalIndices, mesh.normals));
  return defects;
}

bool ResetBadMaterialIndices(Mesh& mesh, uint32_t materialCount) {
  bool changed = false;
  for (size_t face = 0; face < std::min<size_t>(mesh.FaceCount(), mesh.faceMaterials.size()); ++face) {
    uint32_t& material = mesh.faceMaterials[face];
    // Index 0 passes even when there are no materials, so a second call reports no change.
    if (material == 0 || material < materialCount) continue;
    material = 0;
    changed = true;
  }
  return changed;
}

bool RemoveFaces(Mesh& mesh, VertexGroupList& groups, const BitArray& faces) {
  bool removed = true;
  for (IndexArray* corners : {&mesh.positionIndices, &mesh.normalIndices, &mesh.texCoordIndices}) {
    // `&=` does not stop at a failure, so the remaining arrays are still packed.
    removed &= RemoveEntries(*corners, 3, faces);
  }
  removed &= RemoveEntries(mesh.faceMaterials, 1, faces);
  removed &= RemoveEntries(mesh.smoothingGroups, 1, faces);
  for (const auto& group : groups) {
    if (group && group->kind == VertexGroupKind::Faces) removed &= RemoveBits(group->members, faces);
  }
  return removed;
}

}  // namespace dioramix
