// The scene's operations on events and input. Most run actions, which may reset the scene or have the host drop it, so
// they hold it meanwhile.

#include "scene/scene.h"

namespace dioramix {

KLRInteractorNode* KLRScene::GetInteractorRoot() const {
  return interaction_ ? interaction_->GetInteractorRoot() : nullptr;
}

bool KLRScene::PostDelayedEvent(IKLREvent* event, float delay) {
  // The null test comes first because the event is passed on by reference. A scene with no
  // interaction part takes no events and answers false.
  return event && interaction_ && interaction_->PostDelayedEvent(*this, *event, delay);
}

bool KLRScene::FireDueEvents() {
  const ComPtr<KLRScene> self = this;
  // Having no interaction part counts as success here, unlike in the other calls, since nothing
  // can be due.
  return !interaction_ || interaction_->FireDueEvents(*this);
}

IKLREvent* KLRScene::GetCurrentEvent() const { return interaction_ ? interaction_->GetCurrentEvent() : nullptr; }

bool KLRScene::DispatchInput(HostEventBase* event, IRasterDevice* device) {
  const ComPtr<KLRScene> self = this;
  return interaction_ && interaction_->DispatchInput(*this, event, device);
}

bool KLRScene::SetFocus(IKLRComponent* object) { return interaction_ && interaction_->SetFocus(*this, object); }

void KLRScene::ManipulateSelection(Point previous, Point current, float factor) {
  if (interaction_) interaction_->ManipulateSelection(*this, previous, current, factor);
}

void KLRScene::FitToUnitBox() {
  if (interaction_) interaction_->FitToUnitBox(*this);
}

std::optional<Point2> KLRScene::GetVirtualMousePoint() const {
  // The flag is tested again on each read, so a point stored while it was set is withheld once it
  // is cleared.
  if (!TestFlag(SceneFlag::VirtualMouse) || !pointer_.virtualMouseValid) return std::nullopt;
  return pointer_.virtualMousePoint;
}

void KLRScene::SetVirtualMouse(bool on, std::optional<Point2> point) {
  // Asking for the virtual mouse while the scene's flag is off counts as switching it off, so the
  // wrap mode is left as well.
  pointer_.virtualMouseValid = on && TestFlag(SceneFlag::VirtualMouse);
  if (pointer_.virtualMouseValid) {
    // Without a given point, the virtual mouse starts from the last mouse position.
    pointer_.virtualMousePoint = point.value_or(pointer_.mousePosition);
    if (cursors_) cursors_->EnterWrapMode();
  } else if (cursors_) {
    cursors_->LeaveWrapMode();
  }
}

}  // namespace dioramix
