#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "component/host_event.h"
#include "foundation/point.h"
#include "foundation/rect.h"

namespace dioramix {

class KLRScene;

/// What one input amounts to.
struct Gesture {
  std::string_view name{};       ///< Of its event; empty for an input that only moves the hover.
  std::string_view preceding{};  ///< An event to deliver first: the release that completes a click.
  bool handled = false;          ///< It ends a press that was handled.
};

/// Follows the buttons and the pointer: tells clicks from drags, and keeps a drag going past the edge of the view. It
/// keeps the scene's PointerState up to date, all but the objects.
class PointerTracker {
 public:
  /// Takes an input at `position`; `view` is in the same pixels. Nothing for one that makes no event. The scene must
  /// have cursors.
  std::optional<Gesture> Track(KLRScene& scene, const HostEvent& input, Point2 position, const Rect& view);

  /// Notes that an interactor handled the input, for the releases of the buttons that are down.
  void MarkHandled(const KLRScene& scene);

  /// Of the last movement or turn of the wheel, which presses and keys carry too; see KLREvent::GetDeltaX.
  Point GetDelta() const { return delta_; }
  bool IsAnyButtonPressed() const { return pressCount_ != 0; }

 private:
  struct Button;
  static const Button kLeft;
  static const Button kRight;

  std::optional<Gesture> Move(KLRScene& scene, const Rect& view);
  void BeginWrapIfOutside(KLRScene& scene, const Rect& view);
  void ContinueWrap(KLRScene& scene, const Rect& view);
  Gesture Press(KLRScene& scene, const Button& button);
  Gesture Release(KLRScene& scene, const Button& button);
  Gesture Unstick(KLRScene& scene);
  Gesture TurnWheel(const HostEvent& input);

  Point delta_;
  Point2 travel_;   ///< Since the last press, on each axis, in pixels.
  Point wrapSide_;  ///< -1, 0 or 1: where the drag left the view.
  int32_t pressCount_ = 0;
  bool leftHandled_ = false;
  bool rightHandled_ = false;
  bool stuck_ = false;  ///< The left button is up, but the sticky mouse counts it as held.
};

}  // namespace dioramix
