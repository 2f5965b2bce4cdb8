/*
 * Builds the view matrix from either description of a pose and converts one description into the
 * other. A conversion copies the angles, then solves for the offset that makes both views agree.
 * The view being left therefore has to be computed before the fields it reads are overwritten.
 */
#include "scene/objects/camera_pose.h"

namespace dioramix {
namespace {

constexpr Point3 kNoUnitScale{1, 1, 1};

void Turn(Matrix34& matrix, const Point3& angles) {
  matrix.RotateZ(angles[kRoll]);
  matrix.RotateY(angles[kYaw]);
  matrix.RotateX(angles[kPitch]);
}

// Undoes Turn, which takes negated angles in exactly the reverse order; a change to one needs the
// same change in the other.
void TurnBack(Matrix34& matrix, const Point3& angles) {
  matrix.RotateX(-angles[kPitch]);
  matrix.RotateY(-angles[kYaw]);
  matrix.RotateZ(-angles[kRoll]);
}

Matrix34 OrbitView(const CameraPose& pose, const Point3& unit) {
  Matrix34 view = Matrix34::Identity();
  // The pivot goes to the origin first so that the turn circles it. What is added after the turn
  // is in view space.
  view.Translate(Scaled(-pose.pivot, unit));
  Turn(view, pose.rotation);
  view.Translate(Scaled(pose.translation, unit));
  view.Translate({0, 0, DivideByScale(pose.distance, pose.scale.z) * unit.z});
  return view;
}

Matrix34 FreeView(const CameraPose& pose, const Point3& unit) {
  Matrix34 view = Matrix34::Identity();
  view.Translate(Scaled(pose.location + pose.translation, unit));
  Turn(view, pose.look);
  return view;
}

/// The same rotation as `angles`, upright and a turn nearer to the limits where it lies outside them.
Point3 OrbitAngles(const Point3& angles, const CameraLimits& limits) {
  const auto towardsLimits = [&limits](const Point3& triple, size_t axis) {
    if (triple[axis] < limits.rotationMin[axis]) return triple[axis] + 2 * kPiF;
    if (triple[axis] > limits.rotationMax[axis]) return triple[axis] - 2 * kPiF;
    return triple[axis];
  };

  Point3 result = angles;
  result[kRoll] = towardsLimits(angles, kRoll);
  // Turning roll and pitch by half a turn and mirroring the yaw gives the same rotation. With the
  // default limits, yaw 20, pitch 170 and roll 180 degrees become -200, -10 and 0, and the last
  // step brings the yaw to 160.
  if (std::abs(result[kRoll]) > kPiF / 2) {
    const float halfTurn = result[kRoll] > 0 ? -kPiF : kPiF;
    result = {halfTurn - angles[kYaw], angles[kPitch] + halfTurn, angles[kRoll] + halfTurn};
  }
  return {towardsLimits(result, kYaw), towardsLimits(result, kPitch), towardsLimits(result, kRoll)};
}

}  // namespace

Matrix34 CameraPose::ViewMatrix(CameraMode mode) const {
  return mode == CameraMode::Orbit ? OrbitView(*this, unitScale) : FreeView(*this, unitScale);
}

void CameraPose::OrbitAround(const Point3& newPivot, const CameraLimits& limits) {
  const Matrix34 view = FreeView(*this, kNoUnitScale);
  pivot = newPivot;
  rotation = OrbitAngles(look, limits);
  // OrbitView divides by the same scale, so the factor cancels there.
  distance = Length(view.TransformPoint(pivot)) * scale.z;

  // The translation takes up what is left when the pivot is off the centre of the view.
  translation = {};
  // Both rotations are equal, so the offsets hold the whole difference. At scale 1, a pivot 3 to
  // the right and 4 ahead gets distance 5 and translation (3, 0, -1).
  translation = view.Translation() - OrbitView(*this, kNoUnitScale).Translation();
}

void CameraPose::LeaveOrbit() {
  look = rotation;
  Matrix34 shift = OrbitView(*this, kNoUnitScale);
  // Undoing the rotation leaves a pure shift in world axes, which is just what location stores.
  TurnBack(shift, look);
  translation = {};
  location = shift.Translation();
}

Point3 CameraPose::PointAhead(float range) const {
  Matrix34 toWorld = Matrix34::Identity();
  // Inverts FreeView at unit scale 1: the turn is undone first, then the shift.
  TurnBack(toWorld, look);
  toWorld.Translate(-(translation + location));
  return toWorld.TransformPoint({0, 0, range});
}

void CameraPose::SetOrbitFromMatrix(const Matrix34& view) {
  const auto anglesOf = [](const TransformParts& parts) {
    return Point3{parts.rotation.y, -parts.rotation.x, parts.rotation.z};
  };

  // A camera turns about its axes in the opposite order to TransformParts, hence the second decomposition.
  Matrix34 reordered = Matrix34::Identity();
  Turn(reordered, anglesOf(TransformParts::FromMatrix(view)));
  const TransformParts parts = TransformParts::FromMatrix(reordered);

  rotation = anglesOf(parts);
  scale = parts.scale;
  // With pivot and distance at zero, OrbitView adds no other offset, so the matrix's own
  // translation fits unchanged.
  translation = view.Translation();
  pivot = {};
  distance = 0;
}

}  // namespace dioramix
