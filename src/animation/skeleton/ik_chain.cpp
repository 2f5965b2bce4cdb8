#include "animation/skeleton/ik_chain.h"

#include <cmath>

#include "component/repository.h"

namespace dioramix {

IKLRComponent* KLRIKChain::GetInterfaceById(FourCC code) {
  return code == "iiky"_cc ? this : Component::GetInterfaceById(code);
}

bool KLRIKChain::Tick(IRasterDevice* device, float parentTime) {
  if (!AdvanceTime(parentTime) || !FindGoal() || !SceneHasChanged() || !ReadPose()) return false;
  SetFlag(TimeFlag::Animated, true);
  solver_.Solve(goal_.Get()->GetWorldMatrix());
  // The next solve starts from this one, so a pose that is not finite would never be left again.
  if (std::isfinite(LengthSquared(solver_.GetResidual()))) WritePose();
  TickChildren(device, localTime_);
  return false;
}

void KLRIKChain::ReleaseLinks() {
  goal_.Release();
  Base::ReleaseLinks();
}

bool KLRIKChain::FindGoal() {
  if (!goal_.Get() && GetOwner()) SetGoal(GetOwner()->FindByName<KLRInstance3d>(goalName_));
  return goal_.Get() != nullptr;
}

bool KLRIKChain::ReadPose() {
  int32_t index = 0;
  for (KLRIKNode& node : solver_.GetNodes()) {
    KLRInstance3d* segment = GetTargetAs<KLRInstance3d>(index++);
    if (!segment) return false;
    node.matrix = segment->GetWorldMatrix();
  }
  return index > 0;
}

void KLRIKChain::WritePose() {
  int32_t index = 0;
  for (const KLRIKNode& node : solver_.GetNodes()) GetTargetAs<KLRInstance3d>(index++)->SetWorldMatrix(node.matrix);
}

}  // namespace dioramix
