/*
 * Skins one named vertex group of each target mesh by the world matrix of a single bone instance.
 * Tick readies the targets, uses up the dirty mark and then adds the bone's share through Skin. It
 * does not clear the positions, so whoever marks the bone dirty must have reset them first.
 */
#include "animation/skeleton/boner.h"

#include "animation/skeleton/skin_groups.h"

namespace dioramix {

IKLRComponent* KLRBoner::GetInterfaceById(FourCC code) {
  return code == "ibon"_cc ? this : Component::GetInterfaceById(code);
}

bool KLRBoner::Prepare() {
  if (!bone_) return false;
  PrepareTargets();
  return Base::Prepare();
}

bool KLRBoner::Tick(IRasterDevice* device, float parentTime) {
  // Targets are prepared before the dirty test, so a bone whose meshes have no vertices yet keeps
  // its mark and acts once they have come.
  if (!AdvanceTime(parentTime) || !bone_ || !PrepareTargets() || !IsDirty()) return false;
  SetDirty(false);
  SetFlag(TimeFlag::Animated, true);
  if (groupName_.IsEmpty()) return false;

  ForEachTargetMesh([this](KLRInstance3d&, KLRGeometry3d& geometry) { Skin(geometry); });
  TickChildren(device, localTime_);
  return false;
}

void KLRBoner::ClearChildren() {
  bone_.Reset();
  Base::ClearChildren();
}

bool KLRBoner::PrepareTargets() {
  bool prepared = false;
  ForEachTargetMesh([&](KLRInstance3d&, KLRGeometry3d& geometry) {
    const uint32_t vertexCount = geometry.GetPointCount(GeometryPointKind::BasePositions);
    if (vertexCount == 0) return;
    prepared |= KeepFittingVertexGroups(geometry) || BuildVertexGroupWeights(geometry, vertexCount, rigid_);
  });
  return prepared;
}

void KLRBoner::Skin(KLRGeometry3d& geometry) {
  Mesh& mesh = geometry.GetMesh();
  if (mesh.basePositions.size() != mesh.positions.size()) return;
  for (const auto& group : geometry.GetVertexGroups()) {
    if (!IsVertexGroup(group.get()) || group->name.View() != groupName_.View()) continue;
    // A rigid bone ignores blendNormals_, but even then the mesh's normals must be of a kind that
    // can be skinned.
    const bool normals = (rigid_ || blendNormals_) && HasSkinnableNormals(mesh);
    SkinGroup(mesh, *group, bone_->GetWorldMatrix(), {.weighted = !rigid_, .normals = normals});
    MarkReshaped(geometry);
  }
}

}  // namespace dioramix
