/*
 * Bends chains of segments until the tip meets the goal, first in the solver alone and then
 * through scene instances. Each segment is one unit long and starts where the one before it ends,
 * so two segments reach no farther than 2. In the scene the chain acts when something has moved
 * and each segment has an instance.
 */
#include "animation/skeleton/ik_chain.h"

#include "animation/deformer_fixture.h"

namespace dioramix {
namespace {

KLRIKSolver MakeArm(int segments, Point3 direction = {1, 0, 0}) {
  KLRIKSolver solver;
  for (int i = 0; i < segments; ++i) solver.AddNode(1, {}, direction);
  return solver;
}

TEST(IKSolverTest, TheTipReachesOrPointsAtTheGoalAndTheChainStaysWhole) {
  // A goal at the root gives no direction, so the segment stays as it is. A goal too far away
  // leaves the arm stretched towards it: 10 becomes 3. The last goal lies on the line of the
  // straight arm, which does not bend and reports the goal as out of reach.
  const struct {
    int segments;
    Point3 goal;
    Point3 tip;
  } kCases[] = {
      {1, {0, 1, 0}, {0, 1, 0}},  {1, {-1, 0, 0}, {-1, 0, 0}}, {1, {0, 0, 0}, {1, 0, 0}},
      {2, {2, 0, 0}, {2, 0, 0}},  {2, {1, 1, 0}, {1, 1, 0}},   {3, {-1, 0.5f, 2}, {-1, 0.5f, 2}},
      {3, {0, 0, 10}, {0, 0, 3}}, {2, {1, 0, 0}, {2, 0, 0}},
  };
  for (const auto& test : kCases) {
    SCOPED_TRACE(&test - kCases);
    KLRIKSolver solver = MakeArm(test.segments);
    solver.Solve(Moved(test.goal));
    Point3 joint;
    for (const KLRIKNode& node : solver.GetNodes()) {
      EXPECT_THAT(node.WorldOrigin(), IsRoughly(joint));
      EXPECT_NEAR(Distance(node.WorldOrigin(), node.WorldEnd()), 1, 1e-3);
      joint = node.WorldEnd();
    }
    EXPECT_LT(Distance(joint, test.tip), 0.01f);
    EXPECT_EQ(solver.IsOutOfReach(), test.goal != test.tip);
  }
}

// Opposite vectors have a zero cross product and so define no axis. Half of the half turn takes x
// to y in the first case and y to x in the second.
TEST(IKSolverTest, OppositeDirectionsTurnAboutAFixedAxis) {
  EXPECT_THAT(RotationTowards({-1, 0, 0}, {1, 0, 0}, 0.5f).Row(0), IsRoughly({0, 1, 0}));
  EXPECT_THAT(RotationTowards({0, -1, 0}, {0, 1, 0}, 0.5f).Row(1), IsRoughly({1, 0, 0}));
}

using IKChainTest = DeformerTest;

TEST_F(IKChainTest, NestedSegmentsFollowAPointOfTheGoal) {
  const ComPtr<KLRInstance3d> upper = AddInstance(), lower = AddInstance({}, upper.Get()), goal = AddInstance();
  const auto chain = Add<KLRIKChain>();
  chain->SetGoal(goal.Get());
  Frame();  // Without segments.

  chain->GetSolver() = MakeArm(2);
  // Has to follow the assignment, which replaces the whole solver.
  chain->GetSolver().SetOrigin({0, 1, 0});
  chain->AddTarget(upper.Get(), 0);
  goal->SetLocalMatrix(Moved({1, 0, 0}));
  Frame();
  EXPECT_EQ(upper->GetLocalMatrix(), Matrix34::Identity()) << "a segment has no instance";

  chain->AddTarget(lower.Get(), 0);
  EXPECT_FALSE(Frame()) << "nothing has moved";
  goal->SetLocalMatrix(Moved({1, 0, 0.5f}));
  Frame();
  // The point 0, 1, 0 of the goal lies at 1, 1, 0.5 in the world, and the end of the lower segment
  // has to arrive there.
  EXPECT_THAT(lower->GetWorldMatrix().TransformPoint({1, 0, 0}), IsRoughly({1, 1, 0.5f}));
  EXPECT_THAT(lower->GetLocalMatrix().Translation(), IsRoughly({1, 0, 0}));
  EXPECT_FALSE(Frame());
}

}  // namespace
}  // namespace dioramix
