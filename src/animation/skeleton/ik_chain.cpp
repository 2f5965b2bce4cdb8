/*
 * Poses a chain of instances by inverse kinematics. When the goal is known and the scene has
 * changed, Tick copies the segments' world matrices into the solver's nodes, solves for the goal's
 * matrix and copies the result back. The solver thus takes its start from the scene in each solve.
 */
#include "animation/skeleton/ik_chain.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "component/repository.h"

namespace dioramix {

IKLRComponent* KLRIKChain::GetInterfaceById(FourCC code) {
  return code == "iiky"_cc ? this : Component::GetInterfaceById(code);
}

bool KLRIKChain::Tick(IRasterDevice* device, float parentTime) {
  if (!AdvanceTime(parentTime) || !FindGoal() || !SceneHasChanged()) return false;
  const std::vector<KLRInstance3d*> segments = FindSegments();
  if (segments.empty()) return false;
  SetFlag(TimeFlag::Animated, true);
  ReadPose(segments);
  solver_.Solve(goal_.Get()->GetWorldMatrix());
  // The next solve starts from this one, so a pose that is not finite would never be left again.
  if (std::isfinite(LengthSquared(solver_.GetResidual()))) WritePose(segments);
  TickChildren(device, localTime_);
  return false;
}

void KLRIKChain::ReleaseLinks() {
  goal_.Release();
  Base::ReleaseLinks();
}

bool KLRIKChain::FindGoal() {
  // A goal already held wins over the name, so a new name has no effect until the goal is let go.
  // A failed search is repeated at the next call.
  if (!goal_.Get() && GetOwner()) SetGoal(GetOwner()->FindByName<KLRInstance3d>(goalName_));
  return goal_.Get() != nullptr;
}

std::vector<KLRInstance3d*> KLRIKChain::FindSegments() const {
  std::vector<KLRInstance3d*> segments;
  segments.reserve(solver_.GetNodes().size());
  while (segments.size() < solver_.GetNodes().size()) {
    KLRInstance3d* segment = GetTargetAs<KLRInstance3d>(static_cast<int32_t>(segments.size()));
    // A partial chain is given up whole, because the solver would treat the nodes without an
    // instance as real segments. Targets beyond the node count are ignored.
    if (!segment) return {};
    segments.push_back(segment);
  }
  return segments;
}

void KLRIKChain::ReadPose(std::span<KLRInstance3d* const> segments) {
  const std::span<KLRIKNode> nodes = solver_.GetNodes();
  for (size_t i = 0; i < std::min(nodes.size(), segments.size()); ++i) nodes[i].matrix = segments[i]->GetWorldMatrix();
}

void KLRIKChain::WritePose(std::span<KLRInstance3d* const> segments) {
  const std::span<const KLRIKNode> nodes = solver_.GetNodes();
  for (size_t i = 0; i < std::min(nodes.size(), segments.size()); ++i) segments[i]->SetWorldMatrix(nodes[i].matrix);
}

}  // namespace dioramix
