/*
 * Simulates the members of a vertex group as masses on springs and blends the result into the
 * skinned mesh. Init collects the members and springs, the first Step records the rest shape from
 * the skinned pose, and later ones integrate from there. SoftBodyDerivative works out the forces,
 * reading members from the simulation and other vertices from the skin.
 */
#include "animation/skeleton/soft_body.h"

#include <algorithm>
#include <cmath>

#include "animation/skeleton/skin_groups.h"
#include "foundation/runge_kutta.h"

namespace dioramix {
namespace {

// Two steps of half a unit advance the simulation by one unit for each frame.
constexpr int32_t kStepsPerFrame = 2;
constexpr float kStepSize = 0.5f;
constexpr float kStiffness = 0.5f;
constexpr float kDamping = 0.98f;
// Springs aside, the pull to the skin balances gravity at 0.0001 / 0.001 = 0.1 units below it.
constexpr float kGravity = 0.0001f;
constexpr float kPullToSkin = 0.001f;

}  // namespace

bool KLRSoftBodyState::Init(const KLRGeometry3d& geometry, const KLRVertexGroup& group) {
  *this = {};
  const uint32_t vertexCount = geometry.GetMesh().VertexCount();
  const bool fits =
      group.members.GetBitCount() == vertexCount && group.weights && group.weights->size() == group.members.CountSet();
  if (!fits || !FindMembersAndSprings(geometry, group)) return false;
  if (!positions_.SetCount(members_.Count()) || !velocities_.SetCount(members_.Count())) return false;
  // Set last, so that after any failure it is still 0 and Step goes no further than skinning.
  vertexCount_ = vertexCount;
  return true;
}

bool KLRSoftBodyState::FindMembersAndSprings(const KLRGeometry3d& geometry, const KLRVertexGroup& group) {
  const uint32_t vertexCount = group.members.GetBitCount();
  IndexArray memberIndex;
  if (!memberIndex.SetCount(vertexCount)) return false;
  for (uint32_t vertex = 0; vertex < vertexCount; ++vertex) {
    const bool isMember = group.members.Test(vertex);
    memberIndex[vertex] = isMember ? members_.Count() : kNoIndex;
    // The count of members so far is also the index of the next weight. With bits 2, 5 and 6 set,
    // vertex 5 is member 1 and takes the second weight.
    if (isMember && !members_.Add({vertex, (*group.weights)[members_.size()]})) return false;
  }

  // Without edges there are no springs, but the members still sag and are drawn back.
  if (!geometry.GetEdgeTable()) return true;
  for (const KLREdge& edge : geometry.GetEdgeTable()->GetEdges()) {
    if (std::max(edge.vertexA, edge.vertexB) >= vertexCount) continue;
    Spring spring;
    spring.a = {edge.vertexA, memberIndex[edge.vertexA]};
    spring.b = {edge.vertexB, memberIndex[edge.vertexB]};
    // A spring with both ends outside the group could move nothing.
    if ((spring.a.member != kNoIndex || spring.b.member != kNoIndex) && !springs_.Add(spring)) return false;
  }
  return true;
}

void KLRSoftBodyState::Step(Mesh& mesh, const KLRVertexGroup& group, const Matrix34& joint) {
  // The result serves as the skin that the simulation follows, so the shares of other bones should
  // be in the mesh before this call.
  SkinGroup(mesh, group, joint, {.normals = HasSkinnableNormals(mesh)});
  if (vertexCount_ == 0 || vertexCount_ != mesh.VertexCount()) return;
  if (!started_) return TakeRestShape(mesh.positions);
  for (int32_t step = 0; step < kStepsPerFrame; ++step) Integrate(mesh.positions);
}

void KLRSoftBodyState::TakeRestShape(std::span<const Point3> skinned) {
  started_ = true;
  for (size_t i = 0; i < members_.size(); ++i) positions_[i] = skinned[members_[i].vertex];
  for (Spring& spring : springs_) spring.restLength = Distance(skinned[spring.a.vertex], skinned[spring.b.vertex]);
}

void KLRSoftBodyState::Integrate(std::span<Point3> skinned) {
  RungeKutta4Step(positions_, positions_, velocities_, kStepSize,
                  [&](std::span<const Point3> x, std::span<Point3> k) { SoftBodyDerivative(skinned, x, k); });
  for (size_t i = 0; i < members_.size(); ++i) {
    const auto [vertex, weight] = members_[i];
    // Checked before the blend, so that no infinity or NaN reaches the mesh.
    if (!std::isfinite(LengthSquared(positions_[i]))) {
      positions_[i] = skinned[vertex];
      velocities_[i] = {};
    }
    // With weight 0.75, a skin coordinate of 2 and a simulated one of 4 give 3.5.
    skinned[vertex] = (1 - weight) * skinned[vertex] + weight * positions_[i];
  }
}

void KLRSoftBodyState::SoftBodyDerivative(std::span<const Point3> skinned, std::span<const Point3> x,
                                          std::span<Point3> velocities) {
  const auto position = [&](End end) { return end.member == kNoIndex ? skinned[end.vertex] : x[end.member]; };
  const auto velocity = [&](End end) { return end.member == kNoIndex ? Point3() : velocities[end.member]; };

  // Every spring sees the velocities as they were on entry, so the forces are applied in a loop of their own.
  for (Spring& spring : springs_) {
    const Point3 span = position(spring.a) - position(spring.b);
    const float length = Length(span);
    const float rate = kDamping * Dot(span, velocity(spring.a) - velocity(spring.b));
    // At equal velocities, a spring of rest length 2 stretched to 3 gives a force of 0.5 on `a`
    // towards `b`. At length 0 there is no direction, and the division would fail.
    spring.force = length == 0 ? Point3() : span * ((rate - kStiffness * (length - spring.restLength)) / length);
  }
  for (size_t i = 0; i < members_.size(); ++i) {
    velocities[i] *= kDamping;
    velocities[i].y -= kGravity;
    velocities[i] += kPullToSkin * (skinned[members_[i].vertex] - x[i]);
  }
  // The ends get opposite forces, and an end outside the group takes none.
  for (const Spring& spring : springs_) {
    if (spring.a.member != kNoIndex) velocities[spring.a.member] += spring.force;
    if (spring.b.member != kNoIndex) velocities[spring.b.member] -= spring.force;
  }
}

}  // namespace dioramix
