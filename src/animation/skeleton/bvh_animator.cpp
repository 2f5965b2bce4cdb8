/*
 * Plays a motion on instance trees and on skinned geometries. AdvanceTime turns the parent's time
 * into a phase within the current play, and Tick poses the targets from it when time has advanced,
 * the animator is visible and there is a motion. PoseTargets evaluates the motion once and then
 * hands its joint matrices to the targets: relative ones to instances, global ones to geometries.
 * Soft bodies are kept in a list beside the targets and found by their geometry.
 */
#include "animation/skeleton/bvh_animator.h"

#include <algorithm>

#include "animation/skeleton/skin_groups.h"
#include "foundation/numeric.h"
#include "scene/instance_tree_iterator.h"

namespace dioramix {
namespace {

constexpr float kEndToleranceSeconds = 0.001f;
constexpr float kUnknownDuration = -1;

template <class Visit>
void ForEachInSubtree(KLRInstance3d& root, Visit visit) {
  KLRInstanceTreeIterator below(&root);
  for (KLRInstance3d* node = &root; node; node = below.Next()) visit(*node);
}

bool IsSoft(const KLRVertexGroup& group) { return group.name.View() == KLRSoftBodyState::kGroupName; }

const KLRVertexGroup* FindSoftGroup(KLRGeometry3d& geometry) {
  for (const auto& group : geometry.GetVertexGroups()) {
    if (IsVertexGroup(group.get()) && IsSoft(*group)) return group.get();
  }
  return nullptr;
}

}  // namespace

IKLRComponent* KLRBVHAnimator::GetInterfaceById(FourCC code) {
  return code == "ibvh"_cc ? this : Component::GetInterfaceById(code);
}

KLRSoftBodyState* KLRBVHAnimator::GetSoftBody(int32_t targetIndex) const {
  return FindSoftBody(GetTargetAs<KLRGeometry3d>(targetIndex));
}

KLRSoftBodyState* KLRBVHAnimator::FindSoftBody(const KLRGeometry3d* geometry) const {
  for (const SoftBody& body : softBodies_) {
    // The null test matters because the weak pointer of a geometry that has gone would otherwise
    // equal a null argument.
    if (geometry && body.geometry.Get() == geometry) return body.state.get();
  }
  return nullptr;
}

void KLRBVHAnimator::ClearTime() {
  duration_ = kUnknownDuration;
  repeatCount_ = kPlayOnce;
  clock_ = {};
  motion_.reset();
  Base::ClearTime();
}

bool KLRBVHAnimator::Reset(bool recursive) {
  clock_.index = 0;
  return Base::Reset(recursive);
}

bool KLRBVHAnimator::Prepare() {
  if (!motion_) return true;
  for (int32_t i = 0; i < GetTargetCount(); ++i) {
    if (KLRInstance3d* root = GetTargetAs<KLRInstance3d>(i)) {
      ForEachInSubtree(*root, [this](KLRInstance3d& node) { motion_->BindInstance(node.GetName(), &node); });
    } else if (KLRGeometry3d* geometry = GetTargetAs<KLRGeometry3d>(i)) {
      PrepareGeometry(*geometry);
    }
  }
  // For example, 120 frames of 0.025 seconds give 3 seconds. ClearTime leaves the duration at -1,
  // so it is worked out again for the next motion.
  if (duration_ <= 0) duration_ = static_cast<float>(motion_->frameCount) * motion_->frameTime;
  return Base::Prepare();
}

bool KLRBVHAnimator::AdvanceTime(float parentTime) {
  const bool paused = TestFlag(TimeFlag::Paused);
  // While paused, the time is held at the last one taken, yet a restart is still handled before
  // the pause returns.
  if (paused) parentTime = parentTime_;
  // A restart keeps the phase and the end, so it poses the frame of the advance before. Stored scenes rely on it.
  if (const std::optional<bool> changed = RestartOrIdle(parentTime, duration_ > 0)) return *changed;
  if (paused) return false;

  // The play goes on from the local time, which the property 'time' may have moved.
  clock_.position = localTime_;
  // Any negative count becomes one play, while 0 is passed on as it is and stands for endless
  // repeats.
  clock_.count = repeatCount_ < 0 ? 1 : repeatCount_;
  const bool changed = clock_.Advance(StepTo(parentTime), duration_, kEndToleranceSeconds);
  localTime_ = clock_.position;
  parentTime_ = parentTime;
  phase_ = localTime_ / duration_;
  return changed;
}

bool KLRBVHAnimator::Tick(IRasterDevice* device, float parentTime) {
  if (AdvanceTime(parentTime) && IsVisible() && motion_) {
    SetFlag(TimeFlag::Animated, true);
    if (motion_->frameCount > 0) PoseTargets();
  }
  return IsRunning() && TickChildren(device, localTime_);
}

bool KLRBVHAnimator::PrepareGeometry(KLRGeometry3d& geometry) {
  Mesh& mesh = geometry.GetMesh();
  if (mesh.positions.IsEmpty() || !EnsureRestPositions(mesh)) return false;
  // PoseTargets comes through here in each posed frame, so groups that fit must end the work
  // early; otherwise the weights and the soft body would be started afresh each time.
  if (KeepFittingVertexGroups(geometry) || !HasFittingFaceGroups(geometry)) return true;

  geometry.BuildEdgeTable();
  if (BlendsNormals()) {
    mesh.normalIndices.Clear();
    geometry.GenerateNormals(GetServices());
    geometry.BuildEdgeAttributes(/*force=*/true);
    // These become the rest normals that skinning turns, so they are taken before any pose has
    // touched the mesh's normals.
    mesh.baseNormals.Assign(mesh.normals);
  }
  BuildVertexGroupWeights(geometry, mesh.VertexCount(), rigid_);
  StartSoftBody(geometry);
  return true;
}

void KLRBVHAnimator::StartSoftBody(KLRGeometry3d& geometry) {
  // Drops the entries of geometries that have gone and any earlier one of this geometry, so that
  // FindSoftBody cannot meet an old state.
  std::erase_if(softBodies_,
                [&](const SoftBody& body) { return !body.geometry.Get() || body.geometry.Get() == &geometry; });
  const KLRVertexGroup* group = FindSoftGroup(geometry);
  if (!group) return;
  softBodies_.push_back({&geometry, std::make_unique<KLRSoftBodyState>()});
  softBodies_.back().state->Init(geometry, *group);
}

void KLRBVHAnimator::PoseTargets() {
  // Frames are counted from 1 here: with 100 frames, phase 0 gives frame 1 and phase 0.25 gives
  // frame 26.
  motion_->SetFrame(Truncate<int32_t>(static_cast<float>(motion_->frameCount) * phase_ + 1));
  motion_->EvaluateFrame();
  motion_->ComputeRelativeMatrices();

  for (int32_t i = 0; i < GetTargetCount(); ++i) {
    if (KLRInstance3d* root = GetTargetAs<KLRInstance3d>(i)) {
      ForEachInSubtree(*root, [this](KLRInstance3d& node) {
        // A node whose name matches no joint keeps its own matrix.
        if (const auto pose = motion_->GetJointMatrix(node.GetName(), JointSpace::Relative)) node.SetLocalMatrix(*pose);
      });
    } else if (KLRGeometry3d* geometry = GetTargetAs<KLRGeometry3d>(i)) {
      // A stream may have brought or refined the mesh since the last frame.
      if (PrepareGeometry(*geometry)) Skin(*geometry);
    }
  }
}

void KLRBVHAnimator::Skin(KLRGeometry3d& geometry) {
  Mesh& mesh = geometry.GetMesh();
  const SkinOptions options{.weighted = !rigid_, .normals = BlendsNormals() && HasSkinnableNormals(mesh)};
  // SkinGroup adds weighted shares, so the sums must start from zero or the last frame's pose
  // would be added in.
  std::fill(mesh.positions.begin(), mesh.positions.end(), Point3());
  if (options.normals) std::fill(mesh.normals.begin(), mesh.normals.end(), Point3());

  for (const auto& group : geometry.GetVertexGroups()) {
    if (!IsVertexGroup(group.get()) || IsSoft(*group)) continue;
    const std::optional<Matrix34> pose = motion_->GetJointMatrix(group->name, JointSpace::Global);
    if (pose) SkinGroup(mesh, *group, *pose, options);
  }

  // Normals that are split at creases cannot be skinned, so they are made anew too.
  if (StepSoftBody(geometry) || rigid_ || (blendNormals_ && !options.normals)) {
    // The soft body's step stands first in the condition, so it runs whatever the options are. It
    // moves vertices without the skinned normals following, hence the rebuild.
    RebuildNormals(geometry);
  } else if (options.normals) {
    // Blending shortens normals: halves of (1,0,0) and (0,1,0) add up to a length of about 0.71.
    for (Point3& normal : mesh.normals) normal = Normalized(normal);
  }
  MarkReshaped(geometry);
  geometry.UpdateBounds();
}

bool KLRBVHAnimator::StepSoftBody(KLRGeometry3d& geometry) {
  KLRSoftBodyState* body = FindSoftBody(&geometry);
  const KLRVertexGroup* group = body ? FindSoftGroup(geometry) : nullptr;
  const auto pose = group ? motion_->GetJointMatrix(group->name, JointSpace::Global) : std::nullopt;
  if (pose) body->Step(geometry.GetMesh(), *group, *pose);
  // False when the geometry has no soft body, no soft group or no joint of that name; the caller
  // then keeps its skinned normals if it has them.
  return pose.has_value();
}

void KLRBVHAnimator::RebuildNormals(KLRGeometry3d& geometry) const {
  geometry.GetNormalIndices().Clear();
  geometry.ComputeFaceNormals(/*normalize=*/true);
  geometry.SmoothNormals(GetServices());
}

}  // namespace dioramix
