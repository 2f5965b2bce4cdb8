/*
 * Poses skeletons from motion channels and follows the pose to joint tails, scene instances,
 * skinned vertices and soft bodies. The BVHTest cases install a motion with Play and then advance
 * it with Frame. One frame lasts one second there, so elapsed seconds, rounded down, give the
 * frame number within a cycle. FramesAfter marks the motion's frame with -1 before each step and
 * so tells a step that posed nothing from one that showed the same frame again.
 */
#include "animation/skeleton/bvh_animator.h"

#include <cmath>

#include "animation/deformer_fixture.h"

namespace dioramix {
namespace {

using Kind = JointChannelKind;

KLRJoint MakeJoint(std::string_view name, std::vector<KLRJointChannel> channels, Point3 rest = {},
                   int32_t parent = KLRJoint::kNoParent) {
  KLRJoint joint;
  joint.name = name;
  joint.channels = std::move(channels);
  joint.restPosition = rest;
  joint.parent = parent;
  return joint;
}

// The joint rests at x 1 and its end point at x 2, so the channels act on an offset of 1. In the
// fourth case that offset is scaled to 3, turned onto y and moved by 1, which gives 1, 4, 0. The
// channel listed last acts on the point first. Movement along z comes out negated, and mirrorX
// negates the x channel but not the rest position: 2 - 5 is -3.
TEST(MotionTest, ChannelsPoseAJointAboutItsRestPosition) {
  const struct {
    std::vector<KLRJointChannel> channels;
    bool mirrorX;
    Point3 tail;
  } kCases[] = {
      {{{Kind::ZRotation, {90}}}, false, {1, 1, 0}},
      {{{Kind::YRotation, {90}}}, false, {1, 0, 1}},
      {{{Kind::XRotation, {90}}, {Kind::ZRotation, {90}}}, false, {1, 0, -1}},
      {{{Kind::ZRotation, {90}}, {Kind::XScale, {3}}, {Kind::YPosition, {1}}}, false, {1, 4, 0}},
      {{{Kind::XPosition, {5}}, {Kind::ZPosition, {1}}}, false, {7, 0, -1}},
      {{{Kind::XPosition, {5}}, {Kind::ZPosition, {1}}}, true, {-3, 0, -1}},
      {{{Kind::XPosition, {}}, {Kind{42}, {1}}}, false, {2, 0, 0}},
  };
  for (const auto& test : kCases) {
    KLRMotion motion{.joints = {MakeJoint("hip", test.channels, {1, 0, 0})}, .frameCount = 1, .mirrorX = test.mirrorX};
    motion.joints[0].endPoint = {2, 0, 0};
    // Frame 6 lies past the single frame, so each channel has to make do with the one value it
    // has. The channel without values and the one of unknown kind in the last case change nothing.
    motion.SetFrame(6);
    motion.EvaluateFrame();
    EXPECT_THAT(motion.joints[0].tail, IsRoughly(test.tail)) << "case " << &test - kCases;
  }
}

class BVHTest : public DeformerTest {
 protected:
  // Leaves the fixture's reset without targets, so what the mesh shows is the work of bvh alone.
  BVHTest() { reset->ClearTargets(); }

  /// At a frame a second.
  void Play(std::vector<KLRJoint> joints, int32_t frames, IKLRComponent* target) {
    bvh->SetMotion(std::make_unique<KLRMotion>(KLRMotion{.joints = joints, .frameCount = frames, .frameTime = 1}));
    if (target) bvh->AddTarget(target, 0);
    bvh->Prepare();
  }

  /// The strip's right half swings up about the y axis at column 2.
  void PlayBend(IKLRComponent* target, float degrees = 90) {
    // The angle is 0 at frame 0 and the given one at frame 1, so one second after the first frame
    // the bend is complete.
    Play({MakeJoint("left", {}), MakeJoint("right", {{Kind::YRotation, {0, degrees}}}, {2, 0, 0}, 0)}, 2, target);
  }

  /// The frames that are shown after each of the steps; -1 where none is.
  std::vector<int> FramesAfter(std::initializer_list<float> steps) {
    std::vector<int> frames;
    for (const float step : steps) {
      // Needs a motion, so this cannot be called after ClearTime, which drops it.
      bvh->GetMotion()->frame = -1;
      Frame(step);
      frames.push_back(bvh->GetMotion()->frame);
    }
    return frames;
  }

  const ComPtr<KLRBVHAnimator> bvh = Add<KLRBVHAnimator>();
};

TEST_F(BVHTest, PlaysRepeatsAndRestarts) {
  using ::testing::ElementsAre;
  Play({}, 10, nullptr);
  // The times are 0, 3.5, 10.5 and 11.5. The third is past the end and shows the last frame; the
  // fourth finds the play over.
  EXPECT_THAT(FramesAfter({0, 3.5f, 7, 1}), ElementsAre(0, 3, 9, -1));

  bvh->SetRepeatCount(2);
  bvh->Reset(true);
  // The first step after a reset shows the old frame 9 and does not count. From there 8.5 gives
  // frame 8, 12.5 is frame 2 of the second cycle, and 21.5 is past the end at 20.
  EXPECT_THAT(FramesAfter({1, 8.5f, 4, 9, 1}), ElementsAre(9, 8, 2, 9, -1));
  bvh->SetReverse(true, false);
  EXPECT_THAT(FramesAfter({8.5f, 4, 9, 1}), ElementsAre(1, 7, 0, -1));

  bvh->SetRepeatCount(KLRBVHAnimator::kRepeatForever);
  EXPECT_THAT(FramesAfter({3, 2.5f}), ElementsAre(9, 7));
  bvh->SetReverse(false, false);
  // Turning round keeps the place: 2.5 seconds into the backward cycle are 7.5 forwards. Adding 4
  // gives 11.5, frame 1 of the next cycle, and two steps of 9 then lead to frames 0 and 9.
  EXPECT_THAT(FramesAfter({4, 9, 9}), ElementsAre(1, 0, 9));
  bvh->SetFlag(TimeFlag::Paused, true);
  EXPECT_THAT(FramesAfter({1}), ElementsAre(-1));

  bvh->ClearTime();
  EXPECT_EQ(bvh->GetMotion(), nullptr);
}

TEST_F(BVHTest, ARestartPosesTheFrameLastShownAndKeepsTheEnd) {
  using ::testing::ElementsAre;
  Play({}, 10, nullptr);
  EXPECT_THAT(FramesAfter({0, 4.5f}), ElementsAre(0, 4));
  bvh->Reset(true);
  EXPECT_THAT(FramesAfter({1, 2.5f, 8}), ElementsAre(4, 2, 9));

  // At its end, it stays there: an advance that goes past the end again poses nothing.
  bvh->Reset(true);
  EXPECT_THAT(FramesAfter({1, 20, 1}), ElementsAre(9, -1, -1));
  EXPECT_EQ(bvh->GetLocalTime(), 10);
}

TEST_F(BVHTest, InstancesTakeOverTheJointsAboveThemThatHaveNone) {
  const ComPtr<KLRInstance3d> hip = AddInstance("hip"), prop = AddInstance("prop", hip.Get());
  const ComPtr<KLRInstance3d> hand = AddInstance("hand", prop.Get());
  // The joint arm has no instance, so its quarter turn goes into hand and takes the offset 2, 0, 0
  // to 0, 2, 0. The hip adds 1 in x in the world. The instance prop has no joint and keeps its
  // matrix, and the joint ring, without an instance, is passed over.
  Play({MakeJoint("hip", {{Kind::XPosition, {1}}}), MakeJoint("arm", {{Kind::ZRotation, {90}}}, {}, 0),
        MakeJoint("hand", {{Kind::XPosition, {2}}}, {}, 1), MakeJoint("ring", {}, {}, 3)},
       1, hip.Get());
  Frame();
  EXPECT_THAT(hand->GetLocalMatrix().Translation(), IsRoughly({0, 2, 0}));
  EXPECT_THAT(hand->GetWorldMatrix().Translation(), IsRoughly({1, 2, 0}));
  EXPECT_EQ(prop->GetLocalMatrix(), Matrix34::Identity());
}

TEST_F(BVHTest, SkinsPositionsAndNormalsEvenOfALateTarget) {
  PlayBend(nullptr);
  bvh->AddTarget(limb.Get(), 0);
  Frame();
  EXPECT_TRUE(Frame(1));
  EXPECT_THAT(Vertex(8), IsRoughly({2, 0, 2}));
  // This vertex is a quarter left and three quarters right: 0.25 of 3, 0, 0 and 0.75 of 2, 0, 1.
  // The normal below belongs to column 2, where both halves weigh the same.
  EXPECT_THAT(Vertex(6), IsRoughly({2.25f, 0, 0.75f}));
  EXPECT_THAT(limb->GetNormals()[4], IsRoughly(Normalized({-1, 0, 1})));
  EXPECT_NEAR(limb->GetBounds().max.z, 2, 1e-4);
}

TEST_F(BVHTest, NormalsThatCancelStayZero) {
  // The right half mirrors z, so at column 2 two opposite normals of equal weight add up to zero.
  // Dividing by that length would give NaN.
  Play({MakeJoint("left", {}), MakeJoint("right", {{Kind::ZScale, {-1}}})}, 1, limb.Get());
  Frame();
  EXPECT_EQ(limb->GetNormals()[4], Point3());
}

TEST_F(BVHTest, RigidGroupsArePlacedOutrightWithNewNormals) {
  bvh->SetRigid(true);
  PlayBend(limb.Get());
  Frame(1);
  // Without blending the vertex gets the full turn about column 2, from 3, 0, 0 to 2, 0, 1.
  EXPECT_THAT(Vertex(6), IsRoughly({2, 0, 1}));
  EXPECT_THAT(NormalAtCorner(limb->GetMesh(), 12), IsRoughly({-1, 0, 0}));
}

TEST_F(BVHTest, TheSoftGroupIsSkinnedFromItsRestShapeAndThenSags) {
  limb->GetVertexGroups()[1]->name = "dyn";
  Play({MakeJoint("left", {}), MakeJoint("dyn", {{Kind::XPosition, {1}}})}, 1, limb.Get());
  // The motion has a single frame; without repeating it would end, and the body would not be moved
  // on.
  bvh->SetRepeatCount(KLRBVHAnimator::kRepeatForever);
  const KLRSoftBodyState* body = bvh->GetSoftBody(0);
  // Preparing again must keep the body, or its movement so far would be lost.
  bvh->Prepare();
  EXPECT_TRUE(body && bvh->GetSoftBody(0) == body && !bvh->GetSoftBody(1));

  Frame();
  // The first frame gives the skinned place, x 4 moved by 1. Sagging starts with the second, and
  // the left group stays where it was.
  EXPECT_EQ(Vertex(9), (Point3{5, 1, 0}));
  Frame();
  EXPECT_LT(Vertex(9).y, 1);
  EXPECT_EQ(Vertex(1), (Point3{0, 1, 0}));

  for (int frame = 0; frame < 100; ++frame) {
    Frame();
    ASSERT_TRUE(std::isfinite(Length(Vertex(9))));
  }
}

TEST(SoftBodyTest, AStretchedSpringPullsTheMembersAlong) {
  const auto triangle = MakeObject<KLRGeometry3d>();
  Mesh& mesh = triangle->GetMesh() = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
  // The base positions are the rest shape, so they have to be set before Init.
  mesh.basePositions = mesh.positions;
  triangle->BuildEdgeTable();
  KLRVertexGroup group;
  group.members.SetBitCount(3);
  group.SetWeight(0, 1);
  // The body owns half of vertex 1, and the loop supplies the other half, 0.5 of its x of 1.
  // Vertex 2 is no member: it is moved from outside, and raising it to 1.01 stretches the springs
  // that pull the other two.
  group.SetWeight(1, 0.5f);

  KLRSoftBodyState body;
  ASSERT_TRUE(body.Init(*triangle, group));
  for (const float height : {1.0f, 1.01f}) {
    mesh.positions = {{0, 0, 0}, {0.5f, 0, 0}, {0, height, 0}};  // What the other bones have added.
    body.Step(mesh, group, Matrix34::Identity());
  }
  EXPECT_LT(Distance(mesh.positions[0], {0.147683f, 0.071693f, 0}), 1e-4f);
  EXPECT_LT(Distance(mesh.positions[1], {0.845667f, 0.083849f, 0}), 1e-4f);
}

}  // namespace
}  // namespace dioramix
