/*
 * Turns pointer, wheel and key inputs into named gestures. Track records the input's point first;
 * then Press, Release, Move or TurnWheel update the held buttons, the delta and the summed travel
 * that tells a click from a drag. Movement is measured against the scene's mousePosition, so that
 * has to change along with the cursor whenever code places it. While a drag is wrapped, the cursor
 * returns to the view's centre after each movement that leads further out, which keeps the
 * screen's edge from stopping it.
 */
#include "interaction/pointer_tracker.h"

#include <cmath>

#include "foundation/numeric.h"
#include "scene/scene.h"

namespace dioramix {
namespace {

/// In pixels: a press and a release make a click if the pointer travelled less on both axes.
constexpr float kClickTravel = 2;

/// The movement, in pixels, that a notch of the wheel stands for.
constexpr float kWheelStep = 30;
// Takes the place of kWheelStep while Shift is held.
constexpr float kFineWheelStep = 10;

/// Inputs of other hosts that have no event of their own.
constexpr HostEventCode kHoverOnlyCodes[] = {HostEventCode{9}, HostEventCode{22}};

/// Moves the pointer, so that the next movement is measured from there.
void Warp(KLRScene& scene, Point2 point) {
  scene.GetPointerState().mousePosition = point;
  scene.GetCursors()->SetPosition(Truncate(point.x), Truncate(point.y));
}

// The sums are taken in 64 bits, since two large coordinates such as 2,000,000,000 and
// 2,100,000,000 would overflow 32, though their mean fits.
Point2 CenterOf(const Rect& view) {
  return ToPoint2({Saturate((int64_t{view.left} + view.right) / 2), Saturate((int64_t{view.top} + view.bottom) / 2)});
}

int32_t SideOf(float value, int32_t low, int32_t high) {
  return value < static_cast<float>(low) ? -1 : value > static_cast<float>(high) ? 1 : 0;
}

/// Whether a movement leads back from the side by which the pointer left, if it left on that axis.
bool HeadsBack(int32_t delta, int32_t side) { return side == 0 || (side > 0 ? delta > 0 : delta < 0); }

// Does nothing when the scene has no virtual mouse point, so Release and Unstick can call it
// whether or not the drag was wrapped.
void EndWrap(KLRScene& scene) {
  if (const std::optional<Point2> home = scene.GetVirtualMousePoint()) {
    Warp(scene, *home);
    scene.SetVirtualMouse(false);
  }
}

}  // namespace

// What differs between the two buttons, as pointers to members, so that Press and Release serve
// both.
struct PointerTracker::Button {
  bool PointerState::*held;
  bool PointerTracker::*handled;
  std::string_view down, up, click;
};

const PointerTracker::Button PointerTracker::kLeft{&PointerState::leftDown, &PointerTracker::leftHandled_,
                                                   "MouseLeftDown", "MouseLeftUp", "MouseLeftClick"};
const PointerTracker::Button PointerTracker::kRight{&PointerState::rightDown, &PointerTracker::rightHandled_,
                                                    "MouseRightDown", "MouseRightUp", "MouseRightClick"};

std::optional<Gesture> PointerTracker::Track(KLRScene& scene, const HostEvent& input, Point2 position,
                                             const Rect& view) {
  scene.GetPointerState().inputPoint = position;
  switch (input.code) {
    case HostEventCode::MouseMove: return Move(scene, view);
    case HostEventCode::LeftDown: return Press(scene, kLeft);
    case HostEventCode::LeftUp: return Release(scene, kLeft);
    case HostEventCode::RightDown: return Press(scene, kRight);
    case HostEventCode::RightUp: return Release(scene, kRight);
    case HostEventCode::Wheel: return TurnWheel(input);
    case HostEventCode::KeyDown: return Gesture{"KeyDown"};
    case HostEventCode::KeyUp: return Gesture{"KeyUp"};
    default:
      for (const HostEventCode code : kHoverOnlyCodes) {
        if (input.code == code) return Gesture{};
      }
      return std::nullopt;
  }
}

// The flags are only added to here; the next Press of a button clears its own.
void PointerTracker::MarkHandled(const KLRScene& scene) {
  leftHandled_ |= scene.IsLeftButtonDown();
  rightHandled_ |= scene.IsRightButtonDown();
}

std::optional<Gesture> PointerTracker::Move(KLRScene& scene, const Rect& view) {
  PointerState& pointer = scene.GetPointerState();
  const Point2 movement = pointer.mousePosition - pointer.inputPoint;
  delta_ = ToPoint(movement);
  // Sums distances, not the net shift: one pixel right and one back make 2, which is no longer a
  // click.
  travel_ += {std::abs(static_cast<float>(delta_.x)), std::abs(static_cast<float>(delta_.y))};

  if (!pointer.leftDown && !pointer.rightDown) {
    pointer.mousePosition = pointer.inputPoint;
    return Gesture{"MouseMove"};
  }
  // A move to the point that Warp has just recorded measures zero and makes no event. The anchor
  // stays put, so fractions of a pixel are not lost but count in the next movement.
  if (delta_ == Point{}) return std::nullopt;
  pointer.virtualMouseValid ? ContinueWrap(scene, view) : BeginWrapIfOutside(scene, view);
  return Gesture{"MouseDrag"};
}

void PointerTracker::BeginWrapIfOutside(KLRScene& scene, const Rect& view) {
  PointerState& pointer = scene.GetPointerState();
  wrapSide_ = {SideOf(pointer.inputPoint.x, view.left, view.right),
               SideOf(pointer.inputPoint.y, view.top, view.bottom)};
  if (wrapSide_ == Point{} || !scene.TestFlag(SceneFlag::VirtualMouse)) {
    pointer.mousePosition = pointer.inputPoint;
    return;
  }
  scene.SetVirtualMouse(true);
  Warp(scene, CenterOf(view));
}

void PointerTracker::ContinueWrap(KLRScene& scene, const Rect& view) {
  // The delta is the old position minus the new one, so a drag that left on the right (side 1)
  // heads back when x is positive. After leaving by a corner, both axes must lead back.
  if (HeadsBack(delta_.x, wrapSide_.x) && HeadsBack(delta_.y, wrapSide_.y)) {
    EndWrap(scene);
  } else {
    Warp(scene, CenterOf(view));
  }
}

Gesture PointerTracker::Press(KLRScene& scene, const Button& button) {
  // While the left button is stuck, a press of either button only frees it. That press is not
  // recorded as held, so its own release is then ignored.
  if (stuck_) return Unstick(scene);
  PointerState& pointer = scene.GetPointerState();
  // A repeated press must not raise pressCount_ again, or the capture would outlast the last
  // release.
  if (pointer.*button.held) return {};

  travel_ = {};
  pointer.virtualMousePoint = pointer.mousePosition = pointer.inputPoint;
  pointer.*button.held = true;
  this->*button.handled = false;
  if (pressCount_++ == 0) scene.GetCursors()->BeginCapture();
  return {button.down};
}

Gesture PointerTracker::Release(KLRScene& scene, const Button& button) {
  PointerState& pointer = scene.GetPointerState();
  if (stuck_ || !(pointer.*button.held)) return {};

  const bool isLast = --pressCount_ == 0;
  if (isLast) {
    EndWrap(scene);
    scene.GetCursors()->EndCapture();
  }
  // With both buttons down, only the one released last can make a click.
  const bool isClick = isLast && travel_.x < kClickTravel && travel_.y < kClickTravel;
  const bool handled = this->*button.handled;
  // A sticky click leaves leftDown set although the press is no longer counted and the capture has
  // ended. Moves then go on as drags, and the "up" event waits for Unstick.
  stuck_ = isClick && &button == &kLeft && scene.GetStickyMouse();
  if (stuck_) return {.handled = handled};

  pointer.*button.held = false;
  return isClick ? Gesture{button.click, button.up, handled} : Gesture{.name = button.up, .handled = handled};
}

Gesture PointerTracker::Unstick(KLRScene& scene) {
  stuck_ = false;
  // pressCount_ is left alone, because the release that made the button stick has already lowered
  // it.
  scene.GetPointerState().leftDown = false;
  EndWrap(scene);
  return {.name = kLeft.up, .handled = leftHandled_};
}

Gesture PointerTracker::TurnWheel(const HostEvent& input) {
  delta_ = {0, Truncate((input.keyState.shift ? kFineWheelStep : kWheelStep) * input.wheelAmount)};
  return {"MouseWheel"};
}

}  // namespace dioramix
