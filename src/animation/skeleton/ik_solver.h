#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "foundation/matrix34.h"

namespace dioramix {

enum class IKJointType : int32_t { Free = 0, Fixed = 1 };

/// One segment of a chain.
struct KLRIKNode {
  Matrix34 matrix = Matrix34::Identity();  ///< From the segment's space to the world; the solver's input and output.
  Point3 origin;                           ///< The pivot, in the segment's space.
  Point3 endPoint;                         ///< Likewise; the next segment's pivot is put there.
  float weight = 1;                        ///< The heavier segments do more of the turning.
  IKJointType type = IKJointType::Free;

  Point3 WorldOrigin() const { return matrix.TransformPoint(origin); }
  Point3 WorldEnd() const { return matrix.TransformPoint(endPoint); }
};

/// Bends a chain of segments so that the end of the last comes to a goal, by cyclic coordinate descent from the root.
/// The root's pivot stays where it is. Distances are in world units.
class KLRIKSolver {
 public:
  /// Appends a segment at the tip, and answers its index.
  int32_t AddNode(float weight, Point3 origin, Point3 endPoint);
  std::span<KLRIKNode> GetNodes() { return nodes_; }
  std::span<const KLRIKNode> GetNodes() const { return nodes_; }

  /// The point to reach, in the goal's space; its origin by default.
  Point3 GetOrigin() const { return origin_; }
  void SetOrigin(Point3 origin) { origin_ = origin; }

  /// Joins the segments end to pivot, then turns them until the tip is within `tolerance` or 101 passes have run. A
  /// segment whose pivot lies on the goal or on the tip sits the pass out. Does nothing without segments.
  void Solve(const Matrix34& goalMatrix, float tolerance = 0.001f, float reachTolerance = 0.0035f);

  /// Whether, in the last solve, the chain was too short or the passes ran out beyond `reachTolerance`.
  bool IsOutOfReach() const { return outOfReach_; }
  /// From the tip to the goal, after the last solve.
  Point3 GetResidual() const { return residual_; }

 private:
  Point3 EndEffector() const { return nodes_.back().WorldEnd(); }
  float TotalLength() const;

  /// `progress` runs from 0, where each segment turns by its share of the weights, to 1, where it turns all the way.
  void RunPass(Point3 goal, float progress);
  Matrix34 TurnOf(const KLRIKNode& node, Point3 goal, float fraction) const;

  /// Applies `motion` to the segments from `first` on, keeping that one's pivot in place and the rest joined.
  void MoveFrom(size_t first, const Matrix34& motion);

  std::vector<KLRIKNode> nodes_;
  Point3 origin_;
  Point3 residual_;
  bool outOfReach_ = false;
};

/// The rotation that takes the unit vector `from` by `fraction` of the way to the unit vector `to`.
Matrix34 RotationTowards(Point3 to, Point3 from, float fraction);

}  // namespace dioramix
