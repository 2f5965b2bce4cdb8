#pragma once

#include "animation/keys/keys_animator.h"
#include "foundation/point.h"

namespace dioramix {

/// Turns its targets along the path of a position track, so that their front axis points against the motion; stored
/// scenes rely on that sense. Each target's value is a property of the type 'quat', 'mx34' or '3dpt' (angles).
class KLRAlignRotationAnimator : public Component<KLRAlignRotationAnimator, KLRBaseAnimator> {
 public:
  static constexpr Guid kId = class_id::kAlignRotationAnimator;
  static constexpr Guid kSecondId{"DF94C92A-F2D7-43E5-A9D2-9867B9686C37"};

  void* FindInterface(const Guid& iid) override { return Component::FindInterface(iid == kSecondId ? kId : iid); }
  void ReleaseLinks() override;

  /// Holds it. False, keeping the present one, for anything but a keys animator.
  bool SetPathSource(IKLRComponent* source);
  KLRKeysAnimator* GetPathSource() const { return pathSource_.Get(); }

  /// How far ahead the path is sampled, in seconds. Default 0.1.
  void SetStep(float seconds) { step_ = seconds; }
  float GetStep() const { return step_; }

  /// The front axis in a target's own space, of any length. Default (1, 0, 0).
  void SetAxis(Point3 front) { front_ = front; }
  Point3 GetAxis() const { return front_; }

  /// Turns the targets for the path's `time`. False, leaving them alone, where the path gives no direction.
  bool Align(float time);

  /// Answers what Align does, so that a path at rest leaves the frame unchanged.
  bool Tick(IRasterDevice* device, float parentTime) override;

 private:
  ComPtr<KLRKeysAnimator> pathSource_;
  float step_ = 0.1f;
  Point3 front_{1, 0, 0};
};

}  // namespace dioramix
