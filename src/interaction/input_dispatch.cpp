/*
 * Carries one input to the interactors: the tracker names the gesture, the target is found by a
 * pick or kept from the press, and the router delivers the events. They are all one KLREvent
 * object, renamed and aimed again in between, while `handled_` gathers the outcomes. An action may
 * clear the scene at each delivery, which shows as a reset count that differs from the one taken
 * at construction.
 */
#include "interaction/input_dispatch.h"

#include "foundation/numeric.h"
#include "interaction/hover.h"
#include "scene/objects/camera.h"
#include "scene/scene.h"

namespace dioramix {
namespace {

/// In pixels to each side of the pointer.
constexpr float kPickReach = 1;

Point2 PositionOf(IKLRCursors& cursors) {
  Point position;
  cursors.GetPosition(position.x, position.y);
  return ToPoint2(position);
}

float Fraction(float value, int32_t size) { return size == 0 ? 0 : value / static_cast<float>(size); }

Rect PickArea(Point2 position) {
  return {Truncate(position.x - kPickReach), Truncate(position.y - kPickReach), Truncate(position.x + kPickReach),
          Truncate(position.y + kPickReach)};
}

}  // namespace

InputDispatch::InputDispatch(KLRScene& scene, EventRouter& router, PointerTracker& tracker, IRasterDevice* device)
    : scene_(scene), router_(router), tracker_(tracker), device_(device), resetCount_(router.GetResetCount()) {}

// An action may still hold the event, but the record belongs to the caller of Run and may end
// sooner.
InputDispatch::~InputDispatch() { event_->SetHostEvent(nullptr); }

bool InputDispatch::Run(HostEvent& input) {
  const PointerState& pointer = scene_.GetPointerState();
  // Copied before Track, since `pointer` refers to the scene's live state.
  const Point2 previous = pointer.mousePosition;
  const Point2 position = PositionOf(*scene_.GetCursors());
  const bool wasWrapping = pointer.virtualMouseValid;

  const std::optional<Gesture> gesture = tracker_.Track(scene_, input, position, GetView());
  if (!gesture) return false;
  handled_ = gesture->handled;
  Describe(previous, position);

  if (pointer.virtualMouseValid || tracker_.IsAnyButtonPressed()) {
    AimAtPressedObject();
  } else {
    // A wrapped pointer is not where the user takes it to be.
    TrackHover(position, /*pick=*/!wasWrapping);
  }
  if (!gesture->preceding.empty()) Deliver(gesture->preceding);
  // Attached this late, so hover events and the preceding one carry no host record, and their key
  // and modifier properties fail.
  event_->SetHostEvent(&input);
  Deliver(gesture->name);

  if (handled_) tracker_.MarkHandled(scene_);
  return handled_;
}

Rect InputDispatch::GetView() const {
  if (device_) return device_->GetViewRect();
  const Point3 center = scene_.GetCamera()->GetViewOffset2d();
  // Without a device, the camera's offset is taken as half the view: (320, 240) gives 640 by 480.
  return {0, 0, Truncate(2 * center.x), Truncate(2 * center.y)};
}

void InputDispatch::Describe(Point2 previous, Point2 position) {
  event_->SetFlag(EventFlag::Input, true);
  event_->SetPreviousPoint(previous);
  event_->SetPoint(position);
  event_->SetDeltaX(tracker_.GetDelta().x);
  event_->SetDeltaY(tracker_.GetDelta().y);
  event_->SetPart(KLREvent::kNoPart);
  if (device_) {
    event_->SetNormalizedPoint({Fraction(position.x, device_->GetWidth()), Fraction(position.y, device_->GetHeight())});
  }
}

void InputDispatch::TrackHover(Point2 position, bool pick) {
  Hover hover;
  if (pick && scene_.PickAt(device_, PickArea(position))) hover = FindHover(device_->GetPickHits());
  handled_ |= SetFocus(scene_, hover.focus.Get());
  event_->SetPart(hover.part);

  IKLRComponent* object = hover.object.Get();
  if (object != scene_.GetHoverObject()) {
    DeliverTo(scene_.GetHoverObject(), "MouseExit");
    // An exit action may have cleared the scene, which must not get a hover object from before.
    if (IsSceneCleared()) return;
    scene_.SetHoverObject(object);
    DeliverTo(object, "MouseEnter");
  }
  // After an exit to empty space the event is still aimed at the old object, so the target is set
  // again.
  event_->SetTarget(object);
}

void InputDispatch::AimAtPressedObject() {
  if (!scene_.IsLeftButtonDown() && !scene_.IsRightButtonDown()) return;
  // Hover is not tracked while a button is down, so this is still the object that was under the
  // pointer at the press.
  event_->SetTarget(scene_.GetHoverObject());
  event_->SetPart(scene_.GetPressPart());
}

void InputDispatch::DeliverTo(IKLRComponent* target, std::string_view name) {
  if (!target) return;
  event_->SetTarget(target);
  Deliver(name);
}

void InputDispatch::Deliver(std::string_view name) {
  if (IsSceneCleared()) return;
  event_->ClearOutcome();
  event_->SetName(name);
  router_.Deliver(*event_);
  handled_ |= event_->IsHandled();
}

}  // namespace dioramix
