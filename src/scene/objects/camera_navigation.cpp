/*
 * Turns pointer movements and modifier keys into changes of a camera pose. Mode and keys yield an
 * action, or leave it open so that the mode's default can stand in. MovePose then passes the
 * action and the movement to one of three movers, chosen by mode. The movers check no bounds:
 * ApplyLimits does that as a separate step on the whole pose, so limits hold only once it has run
 * after the move.
 */
#include "scene/objects/camera_navigation.h"

#include <algorithm>
#include <cmath>

namespace dioramix {
namespace {

// What one pixel of movement is worth.
constexpr float kOrbitTurn = 0.02f;
constexpr float kWalkTurn = 0.01f;
constexpr float kPanoramaTurn = 0.005f;
constexpr float kTravel = 0.01f;
constexpr float kPan = 0.0025f;
constexpr float kPanoramaPan = 0.00125f;
constexpr float kOrbitScale = 0.01f;
constexpr double kLensZoom = 1.0 / 300;

// Expects radians, so callers first multiply the pixels by a turn rate: 50 pixels to the right at
// kOrbitTurn add 1 to the yaw.
void TurnBy(Point3& angles, Point2 turn) {
  angles[kYaw] += turn.x;
  angles[kPitch] -= turn.y;
}

/// Screen y runs down and view y up.
Point3 PanOffset(const CameraPose& pose, Point2 pan) { return DivideByScale({pan.x, -pan.y, 0}, pose.unitScale); }

void ZoomLens(CameraPose& pose, float pixels) { pose.scale.z = static_cast<float>(pose.scale.z + pixels * kLensZoom); }

/// Moves along the view direction without changing height.
void MoveAhead(CameraPose& pose, const Matrix34& view, float length) {
  // The transposed rotation leads from view space back to the world. The length is negated because
  // location holds minus the eye position. Dropping y also shortens the step, to half of it when
  // looking 60 degrees up or down.
  const Point3 step = view.TransposeTransformVector({0, 0, -length});
  pose.location += {step.x, 0, step.z};
}

void MoveOrbit(CameraPose& pose, NavAction action, Point2 movement) {
  switch (action) {
    // The division cancels the unit that OrbitView multiplies by, so at a scale of 1 a drag of 100
    // pixels changes the distance by one world unit, whatever nonzero unit is set.
    case NavAction::Zoom: pose.distance += DivideByScale(movement.y * kTravel, pose.unitScale.z); break;
    case NavAction::Pan: pose.translation -= PanOffset(pose, movement * kPan); break;
    // Only x changes: stored scenes rely on it.
    case NavAction::Scale: pose.scale.x -= movement.y * kOrbitScale; break;
    case NavAction::Pivot: pose.pivot += Point3{movement.x, 0, movement.y} * kTravel; break;
    default: TurnBy(pose.rotation, movement * kOrbitTurn);
  }
}

void MovePanorama(CameraPose& pose, NavAction action, Point2 movement) {
  switch (action) {
    case NavAction::Zoom: ZoomLens(pose, movement.y); break;
    // Replacing the offset, not adding to it, keeps the eye near the middle of the panorama.
    case NavAction::Pan:
      pose.translation = PanOffset(pose, movement * kPanoramaPan) + Point3{0, 0, pose.translation.z};
      break;
    default: TurnBy(pose.look, movement * kPanoramaTurn);
  }
}

void MoveWalk(CameraPose& pose, NavAction action, Point2 movement, const Matrix34& view) {
  switch (action) {
    case NavAction::Rotate: TurnBy(pose.look, movement * kWalkTurn); break;
    // FreeView adds the translation before it turns, so this pan follows the world axes, not the
    // view.
    case NavAction::Pan: pose.translation += PanOffset(pose, movement * kPan); break;
    case NavAction::Scale: ZoomLens(pose, movement.y); break;
    case NavAction::Step: MoveAhead(pose, view, movement.y); break;
    // The view dates from before the movement, so the yaw added here does not bend the step that
    // follows.
    default: pose.look[kYaw] += movement.x * kWalkTurn; MoveAhead(pose, view, movement.y * kTravel);
  }
}

}  // namespace

// The order of the tests settles combinations: control, alt and shift together scale an orbit. Alt
// without control means nothing to an orbit or a panorama.
std::optional<NavAction> ActionForKeys(CameraMode mode, const NavKeys& keys) {
  switch (mode) {
    case CameraMode::Still: return NavAction::None;
    case CameraMode::Orbit:
      if (keys.control) return keys.alt ? NavAction::Scale : keys.shift ? NavAction::Pivot : NavAction::Zoom;
      break;
    case CameraMode::Panorama:
      if (keys.control) return NavAction::Zoom;
      break;
    default:
      if (keys.control) return keys.alt ? NavAction::Scale : NavAction::Rotate;
      if (keys.alt) return NavAction::Step;
  }
  if (keys.space || keys.shift) return NavAction::Pan;
  return std::nullopt;
}

NavAction DefaultAction(CameraMode mode) {
  return mode == CameraMode::Orbit || mode == CameraMode::Panorama ? NavAction::Rotate : NavAction::Walk;
}

// Neither Still nor None is singled out: both end in default branches that move the pose, so
// callers filter them beforehand.
void MovePose(CameraPose& pose, CameraMode mode, NavAction action, Point2 movement, const Matrix34& view) {
  switch (mode) {
    case CameraMode::Orbit: return MoveOrbit(pose, action, movement);
    case CameraMode::Panorama: return MovePanorama(pose, action, movement);
    default: return MoveWalk(pose, action, movement, view);
  }
}

void ApplyLimits(CameraPose& pose, const CameraLimits& limits) {
  for (size_t axis : {kYaw, kPitch, kRoll}) {
    pose.rotation[axis] = AngleClamp(pose.rotation[axis], limits.rotationMin[axis], limits.rotationMax[axis]);
  }
  const float unit = pose.unitScale.z;
  // std::clamp is undefined for crossed bounds; a minimum around a maximum still gives a result.
  pose.distance = std::min(std::max(pose.distance, limits.distanceMin * unit), limits.distanceMax * unit);
  pose.scale = Min(Max(pose.scale, limits.scaleMin), limits.scaleMax);
  pose.translation = Min(Max(pose.translation, limits.translationMin), limits.translationMax);
}

float AngleClamp(float angle, float low, float high) {
  constexpr double kTurn = 2 * kPiF;
  constexpr double kSlack = 0.001;
  // The slack keeps rounding from shifting the bounds when the angle is just half a turn beyond
  // one.
  constexpr double kReach = kPiF + kSlack;
  if (!std::isfinite(angle) || !std::isfinite(low) || !std::isfinite(high)) return angle;

  // The fewest whole turns that cover `excess`; none when it is not positive.
  const auto turnsFor = [](double excess) { return excess > 0 ? std::ceil(excess / kTurn) * kTurn : 0; };

  // Moves the bounds up if the angle is far above them, then down if it is far below. In degrees,
  // 350 against -90 to 90 exceeds the reach by 80, so the bounds become 270 to 450 and 350 stays
  // as it is.
  double shift = turnsFor(angle - kReach - high);
  shift -= turnsFor(low + shift - (angle + kReach));
  const double from = low + shift;
  const double to = high + shift;

  double result = angle;
  // The slack lets bounds that miss a full turn by rounding still count as one. With -180 to 180
  // degrees, 190 lies 10 past the end of the turn and wraps to -170.
  if (double{high} - low + 2 * kSlack > kTurn) {
    result += turnsFor(from - result);
    result -= turnsFor(result - from - kTurn);
  }
  return static_cast<float>(std::min(std::max(result, from), to));
}

}  // namespace dioramix
