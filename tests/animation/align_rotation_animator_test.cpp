/*
 * Steers a puppet along a path that moves during its first second and rests during the next, with
 * a plain track as a child to show whether time still reaches the children.
 */
#include "animation/align_rotation_animator.h"

#include "animation/animation_fixture.h"

namespace dioramix {
namespace {

using AlignRotationTest = AnimationTest;

TEST_F(AlignRotationTest, APathAtRestChangesNothingButStillTicksTheChildren) {
  const auto path = Track("3D", "[0 0 0] [0 1 0] [0 1 0]");
  const auto steer = MakeObject<KLRAlignRotationAnimator>();
  const auto turned = MakeObject<Puppet>();
  ASSERT_TRUE(steer->SetPathSource(path.Get()));
  steer->AddTarget(turned.Get(), "quat"_cc);
  const auto child = Track("1D", "[0] [10]");
  const auto follower = AddPuppet(*child, "real"_cc);
  steer->AddChild(child.Get());
  steer->SetRunning(true);
  steer->Reset(true);
  steer->Tick(nullptr, 0);

  // Along +y, against the front (1, 0, 0): a quarter turn about -z.
  EXPECT_TRUE(steer->Tick(nullptr, 0.5f));
  EXPECT_THAT(turned->turn, IsCloseTo(Quat{0, 0, -0.70710677f, 0.70710677f}));
  EXPECT_FLOAT_EQ(follower->real, 5);

  // The turn and the flag left by the tick before are wiped, so a turn written at rest would show,
  // and the flag can only come from the next tick.
  turned->turn = {};
  steer->SetFlag(TimeFlag::Animated, false);
  EXPECT_FALSE(steer->Tick(nullptr, 1.5f));
  EXPECT_EQ(turned->turn, Quat{});
  EXPECT_TRUE(steer->TestFlag(TimeFlag::Animated));
  EXPECT_FLOAT_EQ(follower->real, 10) << "the children follow all the same";
}

}  // namespace
}  // namespace dioramix
