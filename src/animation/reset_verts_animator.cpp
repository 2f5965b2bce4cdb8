/*
 * Rebuilds deformed meshes from their rest positions when a child or the skeleton has changed.
 * Tick first renews the bindings, which hold the vertex count that a target's mesh had when it was
 * set up, and then surveys the children for their kinds and changes. Deform arms the children,
 * resets the meshes, ticks the children and renews what depends on the positions. Its loops before
 * and after that tick go through ForEachBoundMesh, so a mesh that no longer fits its binding is
 * passed over until it is bound again.
 */
#include "animation/reset_verts_animator.h"

#include <algorithm>
#include <utility>

#include "animation/skeleton/boner.h"
#include "animation/skeleton/magnet.h"
#include "animation/vert_morph.h"

namespace dioramix {
namespace {

bool IsBound(const Mesh& mesh, uint32_t vertexCount) {
  // A count of 0 fits just an empty mesh, so a mesh that grows from 0 to 8 vertices stops fitting
  // and gets bound. With vertices the rest positions must match too, because Deform copies them
  // over the positions without a size check.
  return mesh.VertexCount() == vertexCount && (vertexCount == 0 || mesh.basePositions.size() == vertexCount);
}

}  // namespace

template <class Visit>
void KLRResetVertsAnimator::ForEachBoundMesh(Visit visit) {
  for (size_t i = 0; i < bindings_.size(); ++i) {
    const KLRInstance3d* instance = GetTargetAs<KLRInstance3d>(static_cast<int32_t>(i));
    KLRGeometry3d* geometry = instance ? instance->GetGeometry() : nullptr;
    const uint32_t vertexCount = bindings_[i].vertexCount;
    if (geometry && vertexCount > 0 && IsBound(geometry->GetMesh(), vertexCount)) visit(*geometry, bindings_[i]);
  }
}

IKLRComponent* KLRResetVertsAnimator::GetInterfaceById(FourCC code) {
  return code == "istv"_cc ? this : Component::GetInterfaceById(code);
}

bool KLRResetVertsAnimator::WantsService(ComponentService kind) {
  return kind == ComponentService::Services || Base::WantsService(kind);
}

bool KLRResetVertsAnimator::TakeService(IUnknown* object, ComponentService kind) {
  return kind == ComponentService::Services ? KeepServices(As<IHostServices>(object)) : Base::TakeService(object, kind);
}

bool KLRResetVertsAnimator::Prepare() {
  RefreshBindings();
  return Base::Prepare();
}

bool KLRResetVertsAnimator::Tick(IRasterDevice* device, float parentTime) {
  if (!AdvanceTime(parentTime)) return false;
  RefreshBindings();
  const auto hasMesh = [](const Binding& binding) { return binding.vertexCount > 0; };
  if (std::none_of(bindings_.begin(), bindings_.end(), hasMesh)) return false;

  const Children children = SurveyChildren();
  // The exchange stands first so that the mark is cleared whatever the other tests say. Bones are
  // judged by the local root's change marks, as the survey leaves them out of `changed`.
  const bool changed = std::exchange(newlyBound_, false) || children.changed || (children.bones && SkeletonHasMoved());
  if (changed && children.Any()) Deform(device, children);
  return false;
}

void KLRResetVertsAnimator::ClearChildren() {
  SetRunning(false);
  ForgetScene();
  localRoot_.Release();
  Base::ClearChildren();
}

KLRResetVertsAnimator::Children KLRResetVertsAnimator::SurveyChildren() {
  Children found;
  ForEachChild([&](IKLRTimeBase& child) {
    switch (child.GetTypeCode()) {
      case KLRBoner::kTypeCode: found.bones = true; return;
      case KLRVertMorph::kTypeCode: found.morphs = true; break;
      case KLRPzrMagnet::kTypeCode: found.magnets = true; break;
      default: return;
    }
    const KLRDeformer* deformer = As<KLRDeformer>(&child);
    found.changed |= deformer && deformer->HasChanged();
  });
  if (found.bones && !GetLocalRoot()) SetLocalRoot(GetSceneRoot());
  return found;
}

bool KLRResetVertsAnimator::SkeletonHasMoved() { return GetLocalRoot() && GetLocalRoot()->TestFlag(kChangeMarks); }

void KLRResetVertsAnimator::RefreshBindings() {
  // One misfit rebinds the whole list, and each mesh that is bound sets newlyBound_, so the next
  // deformation does not wait for a child to change.
  if (IsBindingValid()) return;
  bindings_.resize(GetTargetCount());
  const Children children = SurveyChildren();
  for (int32_t i = 0; i < GetTargetCount(); ++i) {
    if (KLRInstance3d* instance = GetTargetAs<KLRInstance3d>(i)) BindTarget(*instance, bindings_[i], children);
  }
}

bool KLRResetVertsAnimator::IsBindingValid() const {
  if (std::ssize(bindings_) != GetTargetCount()) return false;
  for (int32_t i = 0; i < GetTargetCount(); ++i) {
    const KLRInstance3d* instance = GetTargetAs<KLRInstance3d>(i);
    const KLRGeometry3d* geometry = instance ? instance->GetGeometry() : nullptr;
    if (geometry && !IsBound(geometry->GetMesh(), bindings_[i].vertexCount)) return false;
  }
  return true;
}

void KLRResetVertsAnimator::BindTarget(KLRInstance3d& instance, Binding& binding, const Children& children) {
  binding = {};
  instance.SetCollapsed(true);
  KLRGeometry3d* geometry = instance.GetGeometry();
  if (!geometry || geometry->GetPositions().IsEmpty()) return;
  instance.SetCollapsed(false);

  Mesh& mesh = geometry->GetMesh();
  // On failure the count stays 0, which does not fit a mesh with vertices, so the next refresh
  // tries again.
  if (!EnsureRestPositions(mesh)) return;
  binding.vertexCount = mesh.VertexCount();
  newlyBound_ = true;

  if (children.bones && !children.morphs) {
    mesh.faceNormals.Clear();
    mesh.normalIndices.Clear();
  }
  geometry->GenerateNormals(GetServices());
  geometry->BuildEdgeTable();
}

void KLRResetVertsAnimator::Deform(IRasterDevice* device, const Children& children) {
  SetFlag(TimeFlag::Animated, true);
  ArmChildren(children);
  ForEachBoundMesh([&](KLRGeometry3d& geometry, Binding& binding) {
    Mesh& mesh = geometry.GetMesh();
    // With both bones and morphs, the morphs write into the rest positions, so these are put aside
    // before the children run.
    if (children.ShapeRestPositions()) binding.savedRest.Assign(mesh.basePositions);
    if (children.bones) {
      std::fill(mesh.positions.begin(), mesh.positions.end(), Point3());
    } else {
      std::copy(mesh.basePositions.begin(), mesh.basePositions.end(), mesh.positions.begin());
    }
  });

  TickChildren(device, localTime_);

  ForEachBoundMesh([&](KLRGeometry3d& geometry, Binding& binding) {
    Mesh& mesh = geometry.GetMesh();
    if (children.ShapeRestPositions() && binding.savedRest.size() == mesh.basePositions.size()) {
      // Without this the morphs would add to their own result of the frame before. The swap leaves
      // the shaped positions in savedRest, where the next Assign replaces them.
      std::swap(mesh.basePositions, binding.savedRest);
    }
    mesh.faceNormals.Clear();
    geometry.GenerateNormals(GetServices());
    geometry.SetDirty(true);
    geometry.InvalidateBounds();
    geometry.UpdateBounds();
  });
}

void KLRResetVertsAnimator::ArmChildren(const Children& children) {
  const MorphChannel channel = children.bones ? MorphChannel::RestPositions : MorphChannel::Positions;
  ForEachChild([channel](IKLRTimeBase& child) {
    // Unchanged children are marked too, since the reset wipes their share as well. If one of two
    // bones were left clean, its Tick would return early and its part of the sum would be lost.
    child.SetDirty(true);
    if (KLRVertMorph* morph = As<KLRVertMorph>(&child)) morph->SetChannelMode(channel);
  });
}

}  // namespace dioramix
