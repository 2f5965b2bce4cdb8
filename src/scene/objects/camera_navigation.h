#pragma once

#include <cstdint>
#include <optional>

#include "scene/objects/camera_pose.h"

namespace dioramix {

/// What a movement of the pointer does to a camera. An action that a mode lacks acts as the mode's default action.
enum class NavAction : int32_t {
  None = 0,
  Rotate = 1,
  Zoom = 2,
  Pan = 3,
  Scale = 4,
  Pivot = 5,
  Walk = 6,  ///< Turns with x and moves ahead with y.
  Step = 7,  ///< Moves ahead by a whole unit for each pixel.
};

/// The keys that choose an action.
struct NavKeys {
  bool control = false;
  bool alt = false;
  bool shift = false;
  bool space = false;
};

/// What the keys ask for; nothing when they leave the choice open. A still camera always gets `NavAction::None`.
std::optional<NavAction> ActionForKeys(CameraMode mode, const NavKeys& keys);

/// The action of a plain drag.
NavAction DefaultAction(CameraMode mode);

/// Changes `pose` by a pointer movement in pixels. `view` is the view before it, along which a walk goes.
void MovePose(CameraPose& pose, CameraMode mode, NavAction action, Point2 movement, const Matrix34& view);

/// Limits rotation, distance, scale and translation. Pivot, location and look are free.
void ApplyLimits(CameraPose& pose, const CameraLimits& limits);

/// Keeps an angle within bounds, which are first moved by whole turns to lie around it. Bounds that span a full turn
/// make it wrap instead. All in radians; `angle` is returned as it is unless all three are finite.
float AngleClamp(float angle, float low, float high);

}  // namespace dioramix
