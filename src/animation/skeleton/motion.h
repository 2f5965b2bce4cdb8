#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "scene/objects/instance3d.h"

namespace dioramix {

/// Rotations are in degrees. Motions are recorded with z towards the viewer, so z positions are negated on the way in.
enum class JointChannelKind : int8_t {
  XPosition = 1,
  YPosition,
  ZPosition,
  XRotation,
  YRotation,
  ZRotation,
  XScale,
  YScale,
  ZScale,
};

struct KLRJointChannel {
  JointChannelKind kind = JointChannelKind::XPosition;
  std::vector<float> values;  ///< One for each frame. In a frame that it lacks, the channel has no effect.
};

struct KLRJoint {
  static constexpr int32_t kNoParent = -1;

  // What the motion's maker fills in.
  String name;
  int32_t parent = kNoParent;             ///< An index into the motion's joints; parents come first.
  Point3 restPosition;                    ///< In model space; the pivot of the joint's rotation and scale.
  Point3 endPoint;                        ///< In model space.
  std::vector<KLRJointChannel> channels;  ///< Of the rotations, the last one listed applies first.

  // The pose at the current frame.
  Matrix34 local = Matrix34::Identity();
  Matrix34 relative = Matrix34::Identity();  ///< To the nearest ancestor that drives an instance.
  Matrix34 global = Matrix34::Identity();    ///< In model space.
  Point3 head;                               ///< Where `restPosition` and `endPoint` have gone.
  Point3 tail;

  WeakPtr<KLRInstance3d> boundInstance;
};

/// Any other value stands for the identity.
enum class JointSpace { Relative, Global };

/// A skeleton with its recorded motion. For each frame: SetFrame, EvaluateFrame, ComputeRelativeMatrices, and then any
/// number of GetJointMatrix; none of them allocates. Of two joints with one name, the first counts.
struct KLRMotion {
  std::vector<KLRJoint> joints;
  int32_t frameCount = 0;
  float frameTime = 0;   ///< In seconds.
  bool mirrorX = false;  ///< Negates the x positions.
  int32_t frame = 0;     ///< Counted from 0.

  /// `number` counts from 1, and is clamped.
  void SetFrame(int32_t number);

  /// Poses every joint; `relative` is `local` for now.
  void EvaluateFrame();

  /// Folds the ancestors that drive no instance into each joint's `relative`, since the instance tree will not.
  void ComputeRelativeMatrices();

  /// Nothing, and false, if no joint has that name.
  std::optional<Matrix34> GetJointMatrix(std::string_view name, JointSpace space) const;
  bool BindInstance(std::string_view name, KLRInstance3d* instance);
};

}  // namespace dioramix
