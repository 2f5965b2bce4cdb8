/*
 * Turns the recorded channel values of one frame into joint matrices. EvaluateFrame gathers a
 * joint's channels in a Pose, makes its local matrix from that and chains it to the parent's
 * global one. ComputeRelativeMatrices then works from the finished local matrices and from which
 * joints have an instance bound.
 */
#include "animation/skeleton/motion.h"

#include <algorithm>

#include "foundation/numeric.h"

namespace dioramix {
namespace {

template <class Joints>
auto* FindJoint(Joints& joints, std::string_view name) {
  const auto found = std::find_if(joints.begin(), joints.end(), [&](auto& joint) { return joint.name.View() == name; });
  return found == joints.end() ? nullptr : &*found;
}

// An index out of range counts as no parent, so such a joint is treated as a root.
const KLRJoint* ParentOf(const KLRJoint& joint, const std::vector<KLRJoint>& joints) {
  return joint.parent >= 0 && joint.parent < std::ssize(joints) ? &joints[joint.parent] : nullptr;
}

/// What a joint's channels come to in one frame.
struct Pose {
  Point3 translation;
  Point3 scale{1, 1, 1};
  Matrix34 rotation = Matrix34::Identity();

  void Take(JointChannelKind kind, float value, bool mirrorX) {
    switch (kind) {
      case JointChannelKind::XPosition: translation.x = mirrorX ? -value : value; break;
      case JointChannelKind::YPosition: translation.y = value; break;
      case JointChannelKind::ZPosition: translation.z = -value; break;
      case JointChannelKind::XRotation: TurnFirst(&Matrix34::RotateX, value); break;
      case JointChannelKind::YRotation: TurnFirst(&Matrix34::RotateY, -value); break;
      case JointChannelKind::ZRotation: TurnFirst(&Matrix34::RotateZ, -value); break;
      case JointChannelKind::XScale: scale.x = value; break;
      case JointChannelKind::YScale: scale.y = value; break;
      case JointChannelKind::ZScale: scale.z = value; break;
    }
  }

  // Multiplying on the left puts the new turn before those already taken. Channels listed as Z, X,
  // Y thus give Y * X * Z.
  void TurnFirst(void (Matrix34::*rotate)(float), float degrees) {
    Matrix34 turn = Matrix34::Identity();
    (turn.*rotate)(static_cast<float>(ToRadians<double>(degrees)));
    rotation = turn * rotation;
  }

  // Scale and rotation happen with the pivot at the origin, so the pivot itself ends up at `pivot
  // + translation` whatever they are.
  Matrix34 About(Point3 pivot) const {
    Matrix34 matrix = Matrix34::Identity();
    matrix.Translate(-pivot);
    matrix.Scale(scale);
    matrix *= rotation;
    matrix.Translate(translation);
    matrix.Translate(pivot);
    return matrix;
  }
};

}  // namespace

// With 30 frames, 45 gives 29 and 0 gives 0. With no frames the result is still 0, and
// EvaluateFrame's range check then skips the empty channels.
void KLRMotion::SetFrame(int32_t number) { frame = std::max(std::min(number, frameCount), 1) - 1; }

void KLRMotion::EvaluateFrame() {
  for (KLRJoint& joint : joints) {
    Pose pose;
    for (const KLRJointChannel& channel : joint.channels) {
      if (frame >= 0 && frame < std::ssize(channel.values)) pose.Take(channel.kind, channel.values[frame], mirrorX);
    }
    const KLRJoint* parent = ParentOf(joint, joints);
    joint.local = joint.relative = pose.About(joint.restPosition);
    // The parent's global matrix must already be that of this frame, which is why parents have to
    // precede their children in the list.
    joint.global = parent ? joint.local * parent->global : joint.local;
    joint.head = joint.global.TransformPoint(joint.restPosition);
    joint.tail = joint.global.TransformPoint(joint.endPoint);
  }
}

// Starts again from `local`, so repeated calls do not accumulate. If a hand's parent is an unbound
// elbow below a bound shoulder, the hand gets hand * elbow and the climb ends at the shoulder.
void KLRMotion::ComputeRelativeMatrices() {
  for (KLRJoint& joint : joints) {
    joint.relative = joint.local;
    const KLRJoint* ancestor = ParentOf(joint, joints);
    // The count ends the climb where the parents form a ring.
    for (size_t steps = 0; ancestor && !ancestor->boundInstance.Get() && steps < joints.size(); ++steps) {
      joint.relative *= ancestor->local;
      ancestor = ParentOf(*ancestor, joints);
    }
  }
}

std::optional<Matrix34> KLRMotion::GetJointMatrix(std::string_view name, JointSpace space) const {
  const KLRJoint* joint = FindJoint(joints, name);
  if (!joint) return std::nullopt;
  switch (space) {
    case JointSpace::Relative: return joint->relative;
    case JointSpace::Global: return joint->global;
  }
  return Matrix34::Identity();
}

// A new binding shows in the relative matrices only after the next ComputeRelativeMatrices.
bool KLRMotion::BindInstance(std::string_view name, KLRInstance3d* instance) {
  KLRJoint* joint = FindJoint(joints, name);
  if (joint) joint->boundInstance = instance;
  return joint != nullptr;
}

}  // namespace dioramix
