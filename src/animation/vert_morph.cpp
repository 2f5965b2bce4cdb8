/*
 * Adds weighted offsets to the points of target geometries. SetAmount marks the morph dirty, and
 * the next Tick that advances calls Apply, which finds each target's points and named group and
 * clears the mark once it has both.
 */
#include "animation/vert_morph.h"

#include <cmath>

namespace dioramix {

PropertyRows KLRVertMorph::Properties() { return {Row::Value<float>("mamt"_cc, &Self::amount_, &Self::SetAmount)}; }

bool KLRVertMorph::SetAmount(float amount) {
  if (!std::isfinite(amount)) return false;
  amount_ = amount;
  SetDirty(true);
  return true;
}

bool KLRVertMorph::Tick(IRasterDevice* device, float parentTime) {
  // Time advances on each tick, but the children are ticked only when offsets were applied. A
  // stopped morph stays dirty and applies its weight once it runs.
  if (AdvanceTime(parentTime) && IsDirty() && Apply()) TickChildren(device, localTime_);
  return false;
}

KLRGeometry3d* KLRVertMorph::GetTargetGeometry(int32_t index) const {
  // An instance stands for its geometry, which may be null; any other target is tried as a
  // geometry.
  const KLRInstance3d* instance = GetTargetAs<KLRInstance3d>(index);
  return instance ? instance->GetGeometry() : GetTargetAs<KLRGeometry3d>(index);
}

std::span<Point3> KLRVertMorph::GetChannel(KLRGeometry3d& geometry) const {
  switch (channel_) {
    case MorphChannel::Positions: return geometry.GetPositions();
    case MorphChannel::RestPositions: return geometry.GetBasePositions();
  }
  return {};
}

const NamedArray* KLRVertMorph::FindGroup(KLRGeometry3d& geometry) const {
  if (groupName_.IsEmpty()) return nullptr;
  for (const NamedArray& group : geometry.GetNamedArrays()) {
    if (group.name.View() == groupName_.View()) return &group;
  }
  return nullptr;
}

bool KLRVertMorph::Apply() {
  bool applied = false;
  for (int32_t i = 0; i < GetTargetCount(); ++i) {
    KLRGeometry3d* geometry = GetTargetGeometry(i);
    if (!geometry) continue;
    const std::span<Point3> points = GetChannel(*geometry);
    const NamedArray* group = FindGroup(*geometry);
    if (points.empty() || !group) continue;

    // Until here the morph stays dirty, since its mesh may still be on its way.
    SetDirty(false);
    SetFlag(TimeFlag::Animated, true);
    // An empty group ends the walk over all targets, and the children are not ticked even if an
    // earlier target moved.
    if (group->data.IsEmpty()) return false;

    for (const MorphEntry& entry : group->data) {
      // The offset is added to the point as it stands: at weight 0.5, an offset of (0, 2, 0)
      // raises it by 1.
      if (entry.vertex < points.size()) points[entry.vertex] += entry.offset * amount_;
    }
    MarkReshaped(*geometry);
    applied = true;
  }
  return applied;
}

}  // namespace dioramix
