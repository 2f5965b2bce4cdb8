/*
 * Turns a chain of segments, joint by joint from the root, until its tip meets the goal or the
 * passes run out. RunPass asks TurnOf for a rotation about each joint, and MoveFrom applies it to
 * that segment and those after it, so the next joint already sees the moved tip.
 */
#include "animation/skeleton/ik_solver.h"

#include <algorithm>
#include <cmath>

#include "foundation/quat.h"

namespace dioramix {
namespace {

constexpr int32_t kMaxIterations = 100;
constexpr float kLeastStiffness = 1e-6f;
constexpr float kNegligible = 1e-5f;
constexpr float kParallelTolerance = 5e-7f;
constexpr float kLeastCosine = -0.999995f;
constexpr float kVanishingSine = 1e-6f;

/// Within this part of a segment's length from the goal, the segment begins to aim its own end rather than the tip.
constexpr float kNearGoal = 0.3f;

// Rejects zero, infinite and NaN vectors, and so also the result of normalizing a vector without
// length.
bool IsDirection(Point3 v) { return std::isnormal(LengthSquared(v)); }

Point3 AxisBetween(Point3 from, Point3 to) {
  const Point3 axis = Cross(from, to);
  if (Length(axis) > kVanishingSine) return axis;
  const bool alongX = std::abs(from.y) < kNegligible && std::abs(from.z) < kNegligible;
  // Parallel vectors have no cross product to use, so any perpendicular does: (0, z, -y) is one,
  // but it vanishes along x, where the z axis steps in.
  return alongX ? Point3{0, 0, 1} : Point3{0, from.z, -from.y};
}

Matrix34 AboutPivot(Matrix34 rotation, Point3 pivot) {
  // Keeps the pivot in place: a half turn about z takes (1,0,0) to (-1,0,0), and the translation
  // (2,0,0) brings it back.
  rotation.SetTranslation(pivot - rotation.TransformVector(pivot));
  return rotation;
}

}  // namespace

Matrix34 RotationTowards(Point3 to, Point3 from, float fraction) {
  const float cosine = Dot(from, to);
  // Both vectors must be unit length for the dot product to be the cosine of their angle.
  if (std::abs(fraction) < kNegligible || 1 - cosine <= kParallelTolerance) return Matrix34::Identity();
  const float angle = std::acos(std::max(cosine, kLeastCosine)) * fraction;
  if (std::abs(angle) < kNegligible) return Matrix34::Identity();
  return Quat::FromAxisAngle(angle, Normalized(AxisBetween(from, to))).ToMatrix();
}

int32_t KLRIKSolver::AddNode(float weight, Point3 origin, Point3 endPoint) {
  nodes_.push_back({.origin = origin, .endPoint = endPoint, .weight = weight});
  return static_cast<int32_t>(nodes_.size()) - 1;
}

void KLRIKSolver::Solve(const Matrix34& goalMatrix, float tolerance, float reachTolerance) {
  if (nodes_.empty()) return;
  const Point3 goal = goalMatrix.TransformPoint(origin_);
  // The identity turns nothing but closes gaps between segments, so the length is measured on a
  // joined chain.
  MoveFrom(0, Matrix34::Identity());
  outOfReach_ = TotalLength() < Distance(nodes_.front().WorldOrigin(), goal);

  int32_t pass = 0;
  // Progress rises from 0 through 0.5 at pass 25 to 1 at pass 100. A NaN distance fails the
  // comparison and ends the loop, leaving a residual that is not finite.
  for (; pass <= kMaxIterations && Distance(EndEffector(), goal) > tolerance; ++pass) {
    RunPass(goal, std::sqrt(static_cast<float>(pass) / kMaxIterations));
  }
  residual_ = goal - EndEffector();
  outOfReach_ |= pass > kMaxIterations && Length(residual_) > reachTolerance;
}

float KLRIKSolver::TotalLength() const {
  float length = 0;
  for (const KLRIKNode& node : nodes_) length += Distance(node.WorldEnd(), node.WorldOrigin());
  return length;
}

void KLRIKSolver::RunPass(Point3 goal, float progress) {
  float totalWeight = 0;
  for (const KLRIKNode& node : nodes_) totalWeight += node.weight;

  for (size_t i = 0; i < nodes_.size(); ++i) {
    const KLRIKNode& node = nodes_[i];
    // A node's share of the total weight sets how much of its turn it takes at first. Weights 1
    // and 3 give 0.25 and 0.75, which become 0.625 and 0.875 at progress 0.5 and 1 at the end.
    const float stiffness = std::max(totalWeight > kLeastStiffness ? node.weight / totalWeight : 0, kLeastStiffness);
    MoveFrom(i, AboutPivot(TurnOf(node, goal, stiffness + (1 - stiffness) * progress), node.WorldOrigin()));
  }
}

Matrix34 KLRIKSolver::TurnOf(const KLRIKNode& node, Point3 goal, float fraction) const {
  const Point3 pivot = node.WorldOrigin();
  const Point3 tip = EndEffector();
  Point3 from = Normalized(tip - pivot);
  Point3 to = Normalized(goal - pivot);
  if (node.type != IKJointType::Free || !IsDirection(from) || !IsDirection(to)) return Matrix34::Identity();

  const Point3 segment = node.WorldEnd() - pivot;
  const Point3 gap = goal - tip;
  // With a segment of length 1, a gap of 0.15 gives 0.5 and a gap of 0.3 or more gives no
  // blending.
  const float closeness = IsDirection(segment) ? 1 - Length(gap) / Length(segment) / kNearGoal : 0;
  if (closeness > 0 && closeness < 1) {
    from = Normalized(Lerp(from, Normalized(segment), closeness));
    to = Normalized(Lerp(to, Normalized(segment + gap), closeness));
  }
  return IsDirection(from) && IsDirection(to) ? RotationTowards(to, from, fraction) : Matrix34::Identity();
}

void KLRIKSolver::MoveFrom(size_t first, const Matrix34& motion) {
  // The anchor is read before anything moves. Each start is then put back on the previous end, so
  // rounding cannot pull the chain apart.
  Point3 joint = first == 0 ? nodes_.front().WorldOrigin() : nodes_[first - 1].WorldEnd();
  for (KLRIKNode& node : GetNodes().subspan(first)) {
    node.matrix *= motion;
    node.matrix.Translate(joint - node.WorldOrigin());
    joint = node.WorldEnd();
  }
}

}  // namespace dioramix
