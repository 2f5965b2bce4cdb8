/*
 * Turns the movement of targets through a shape into a pair of events. Each tick inverts the
 * placement of the volume, takes target positions into the space of the unit shape until one falls
 * inside, and compares the answer with the one kept from before. Only a change between the two
 * posts an event, so the targets count as one group: a second one entering posts nothing.
 */
#include "interaction/space_trigger.h"

#include "scene/objects/camera.h"
#include "scene/objects/geometry3d.h"
#include "scene/scene.h"

namespace dioramix {

void* KLRSpaceTrigger::FindInterface(const Guid& iid) { return Component::FindInterface(iid == kSecondId ? kId : iid); }

IKLRComponent* KLRSpaceTrigger::GetInterfaceById(FourCC code) {
  return code == "iisa"_cc ? this : Component::GetInterfaceById(code);
}

void KLRSpaceTrigger::ReleaseLinks() {
  volume_.Reset();
  SetEvent(nullptr, TriggerEvent::Both);
  Base::ReleaseLinks();
}

KLREvent* KLRSpaceTrigger::GetEvent(TriggerEvent which) const {
  return which == TriggerEvent::Enter ? enterEvent_.Get() : which == TriggerEvent::Exit ? exitEvent_.Get() : nullptr;
}

void KLRSpaceTrigger::SetEvent(KLREvent* event, TriggerEvent which) {
  if (which == TriggerEvent::Enter || which == TriggerEvent::Both) enterEvent_ = event;
  if (which == TriggerEvent::Exit || which == TriggerEvent::Both) exitEvent_ = event;
}

void KLRSpaceTrigger::SetScene(KLRScene* scene) { scene_ = scene; }

bool KLRSpaceTrigger::TestPoint(Point3 point, bool closedBase) const {
  switch (shape_) {
    case TriggerShape::Sphere: return LengthSquared(point) < 1;
    // At y = 0.25 the radius is 0.75, so (0.5, 0.25, 0) is inside. Above the apex the limit is
    // negative, and no length is below it.
    case TriggerShape::Cone: return (!closedBase || point.y >= 0) && Length(Point2{point.x, point.z}) < 1 - point.y;
    default: return false;
  }
}

bool KLRSpaceTrigger::Tick(IRasterDevice* /*device*/, float /*parentTime*/) {
  if (IsStopped()) return false;
  SetFlag(TimeFlag::Animated, true);

  const KLRGeometry3d* geometry = volume_ ? volume_->GetGeometry() : nullptr;
  if (!geometry) return false;
  const Matrix34 worldToShape = (geometry->GetObjectMatrix() * volume_->GetWorldMatrix()).GetInverse();
  // A volume squeezed flat holds nothing; the zero matrix that stands for its inverse would take every point inside.
  const bool inside = worldToShape.Determinant() != 0 && ContainsAnyTarget(worldToShape);
  // The new answer is stored before an event is looked for, so a crossing without an event or a
  // scene is used up and not posted later. The stored answer starts as false, so a target that is
  // inside from the beginning still posts Enter.
  if (std::exchange(inside_, inside) == inside) return false;

  KLREvent* event = GetEvent(inside ? TriggerEvent::Enter : TriggerEvent::Exit);
  if (event && scene_.Get()) {
    event->ClearOutcome();
    scene_.Get()->PostDelayedEvent(event, 0);
  }
  return false;
}

std::optional<Point3> KLRSpaceTrigger::GetTargetPosition(int32_t index) const {
  if (KLRScene* scene = scene_.Get(); scene && GetTarget(index) == scene) {
    // The camera's matrix leads from the world to the camera, so its position is the translation
    // of the inverse.
    return scene->GetCamera()->GetMatrix().GetInverse().Translation();
  }
  KLRInstance3d* instance = GetTargetAs<KLRInstance3d>(index);
  return instance ? std::optional(instance->GetWorldMatrix().Translation()) : std::nullopt;
}

bool KLRSpaceTrigger::ContainsAnyTarget(const Matrix34& worldToShape) const {
  for (int32_t i = 0; i < GetTargetCount(); ++i) {
    const std::optional<Point3> position = GetTargetPosition(i);
    if (position && TestPoint(worldToShape.TransformPoint(*position))) return true;
  }
  return false;
}

}  // namespace dioramix
