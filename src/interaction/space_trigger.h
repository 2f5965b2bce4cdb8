#pragma once

#include <cstdint>
#include <optional>

#include "animation/base_animator.h"
#include "interaction/event.h"
#include "scene/objects/instance3d.h"

namespace dioramix {

/// A unit shape in a geometry's own space. Its surface counts as outside.
enum class TriggerShape : int32_t {
  None = 0,
  Cone = 1,      ///< Its apex is at y = 1 and its radius 1 at y = 0; it widens without end.
  OpenCone = 2,  ///< Contains no point.
  Sphere = 3,
};

enum class TriggerEvent : int32_t { Enter = 100, Exit = 101, Both = 102 };

/// While it runs, posts one event when the first of its targets enters a volume and another when the last one leaves.
/// A target is an instance, whose origin counts, or the scene, which stands for its camera.
class KLRSpaceTrigger : public Component<KLRSpaceTrigger, KLRBaseAnimator> {
 public:
  static constexpr Guid kId = class_id::kSpaceTrigger;
  static constexpr Guid kSecondId{"8484A034-5FA3-4D26-91B9-EC14E3B93C2B"};
  static constexpr FourCC kTypeCode = "visa"_cc;

  void* FindInterface(const Guid& iid) override;
  /// Also answers 'iisa'.
  IKLRComponent* GetInterfaceById(FourCC code) override;
  void ReleaseLinks() override;

  TriggerShape GetShape() const { return shape_; }
  void SetShape(TriggerShape shape) { shape_ = shape; }

  /// The instance whose geometry places the shape. Without one, or without a geometry, nothing is watched.
  KLRInstance3d* GetVolume() const { return volume_.Get(); }
  void SetVolume(KLRInstance3d* volume) { volume_ = volume; }

  /// The same object is posted each time. Null for none, and for TriggerEvent::Both.
  KLREvent* GetEvent(TriggerEvent which) const;
  void SetEvent(KLREvent* event, TriggerEvent which);

  /// Where the events are posted. Not counted.
  void SetScene(KLRScene* scene);

  /// `point` is in the shape's space. With `closedBase` a cone ends at y = 0.
  bool TestPoint(Point3 point, bool closedBase = false) const;

  /// Never reports a change.
  bool Tick(IRasterDevice* device, float parentTime) override;

 private:
  std::optional<Point3> GetTargetPosition(int32_t index) const;
  bool ContainsAnyTarget(const Matrix34& worldToShape) const;

  TriggerShape shape_ = TriggerShape::None;
  ComPtr<KLRInstance3d> volume_;
  WeakPtr<KLRScene> scene_;
  ComPtr<KLREvent> enterEvent_;
  ComPtr<KLREvent> exitEvent_;
  bool inside_ = false;
};

}  // namespace dioramix
