/*
 * Displaces mesh vertices by a share of the handle's motion, according to where they lie in the
 * zone. On a change, Tick runs ComputeZoneWeights and then Deform on each target mesh, with the
 * same world matrix. The two share weights_, which holds one mesh's weights at a time, so a mesh
 * must be weighed just before it is deformed.
 */
#include "animation/skeleton/magnet.h"

#include <algorithm>
#include <cmath>

#include "foundation/numeric.h"

namespace dioramix {
namespace {

// Distance 0 gives 1, 0.5 gives 0.5 and 1 gives 0. Beyond 1 the cosine would rise again, hence the
// cutoff.
float Falloff(Point3 inZone) {
  const float squared = LengthSquared(inZone);
  return squared <= 1 ? static_cast<float>((std::cos(std::sqrt(squared) * kPi) + 1) / 2) : 0;
}

bool IsDirtyInstance(const ComPtr<KLRInstance3d>& instance) { return instance && instance->IsDirty(); }

}  // namespace

bool KLRPzrMagnet::HasChanged() const {
  return IsDirty() || IsDirtyInstance(handle_) || IsDirtyInstance(base_) || IsDirtyInstance(zone_);
}

bool KLRPzrMagnet::Tick(IRasterDevice* device, float parentTime) {
  if (!AdvanceTime(parentTime)) return false;
  // A mesh that has just been put back needs the pull again, even if nothing has moved.
  const bool meshWasReset = IsDirty();
  SetDirty(false);
  if (!meshWasReset && !SceneHasChanged()) return false;

  SetFlag(TimeFlag::Animated, true);
  ForEachTargetMesh([this](KLRInstance3d& target, KLRGeometry3d& geometry) {
    ComputeZoneWeights(geometry, target.GetWorldMatrix());
    Deform(geometry, target.GetWorldMatrix());
  });
  TickChildren(device, localTime_);
  return false;
}

void KLRPzrMagnet::ClearChildren() {
  handle_.Reset();
  base_.Reset();
  zone_.Reset();
  weights_.RemoveAll();
  Base::ClearChildren();
}

void KLRPzrMagnet::ComputeZoneWeights(const KLRGeometry3d& geometry, const Matrix34& meshToWorld) {
  const PointArray& positions = geometry.GetMesh().positions;
  // Empty weights no longer match the vertex count, which makes Deform pass over the mesh.
  if (!zone_ || !weights_.SetCount(positions.Count())) return weights_.Clear();
  const Matrix34 toZone = meshToWorld * zone_->GetWorldMatrix().GetInverse();
  std::transform(positions.begin(), positions.end(), weights_.begin(),
                 [&](Point3 position) { return Falloff(toZone.TransformPoint(position)); });
}

void KLRPzrMagnet::Deform(KLRGeometry3d& geometry, const Matrix34& meshToWorld) {
  PointArray& positions = geometry.GetPositions();
  if (!IsComplete() || positions.IsEmpty() || weights_.size() != positions.size()) return;
  // The matrices apply from left to right. If the base is at x = 2, the handle at x = 5 and
  // nothing is turned or scaled, this is a shift by 3, and a vertex of weight 0.5 moves by 1.5.
  const Matrix34 pull =
      meshToWorld * base_->GetWorldMatrix().GetInverse() * handle_->GetWorldMatrix() * meshToWorld.GetInverse();
  for (size_t i = 0; i < positions.size(); ++i) {
    if (weights_[i] > 0) positions[i] = Lerp(positions[i], pull.TransformPoint(positions[i]), weights_[i]);
  }
  geometry.SetDirty(true);
  geometry.InvalidateBounds();
  geometry.UpdateBounds();
}

}  // namespace dioramix
