/*
 * Builds vertex weights from face groups and moves a strip of mesh with bones and a magnet. The
 * strip has two vertices per column, the even one below, so vertex 2c belongs to column c and x
 * equals c at rest. Deformers run in turn within a frame and add to the same positions, which is
 * why the mesh has to be put back before they act again. A frame in which nothing relevant has
 * moved reports false and leaves the vertices alone.
 */
#include "animation/deformer_fixture.h"
#include "animation/skeleton/magnet.h"
#include "animation/skeleton/skin_groups.h"

namespace dioramix {
namespace {

using ::testing::ElementsAre;

/// For each column of a strip, the weight of its lower vertex.
std::vector<float> ColumnWeights(const KLRVertexGroup& group) {
  std::vector<float> weights;
  for (uint32_t v = 0; v < group.members.GetBitCount(); v += 2) {
    // Weights are stored for members alone, so a vertex number must first be turned into its place
    // among the members.
    weights.push_back(group.members.Test(v) ? (*group.weights)[group.MemberIndex(v)] : 0);
  }
  return weights;
}

TEST(SkinGroupsTest, BordersAreSplitAndTheirNeighborsSoftenedUnlessRigid) {
  const ComPtr<KLRGeometry3d> soft = MakeLimb();
  ASSERT_TRUE(BuildVertexGroupWeights(*soft, 10, false));
  // The groups meet at column 2, which is split in half, and the softening gives the columns
  // beside it 0.75 and 0.25.
  EXPECT_THAT(ColumnWeights(*soft->GetVertexGroups()[2]), ElementsAre(1, 0.75f, 0.5f, 0.25f, 0));
  EXPECT_THAT(ColumnWeights(*soft->GetVertexGroups()[3]), ElementsAre(0, 0.25f, 0.5f, 0.75f, 1));

  const ComPtr<KLRGeometry3d> rigid = MakeLimb();
  // The extra face group spans columns 2 to 3 and moves the built groups up to 3, 4 and 5. Rigid
  // weights are still shared at borders, but the neighbors keep their full 1 or 0. In each column
  // the three weights add up to 1.
  AddFaceGroup(*rigid, "", 2, 3);
  ASSERT_TRUE(BuildVertexGroupWeights(*rigid, 10, true));
  // At column 2 the first pair has split the vertex before the third group is looked at.
  EXPECT_THAT(ColumnWeights(*rigid->GetVertexGroups()[3]), ElementsAre(1, 1, 0.25f, 0, 0));
  EXPECT_THAT(ColumnWeights(*rigid->GetVertexGroups()[4]), ElementsAre(0, 0, 0.25f, 0.5f, 1));
  EXPECT_THAT(ColumnWeights(*rigid->GetVertexGroups()[5]), ElementsAre(0, 0, 0.5f, 0.5f, 0));
}

using BoneTest = DeformerTest;

TEST_F(BoneTest, BonesAddTheirSharesWhenTheSkeletonHasMoved) {
  AddBone("left");
  const auto right = AddBone("right", {0, 0, 4});
  Frame();
  for (size_t column = 0; column <= 4; ++column) {
    // The right bone weighs 0, 0.25, 0.5, 0.75 and 1 along the strip, and times its lift of 4 that
    // is the column's own number.
    EXPECT_EQ(Vertex(2 * column + 1), (Point3{float(column), 1, float(column)}));
  }
  EXPECT_EQ(limb->GetBounds().max.z, 4);
  EXPECT_FALSE(Frame());

  reset->SetLocalRoot(right->GetBoneInstance());
  AddInstance()->SetLocalMatrix(Moved({1, 0, 0}));
  // The -9 is a mark: it stays as long as the skeleton counts as unmoved and goes once the mesh is
  // put back. Motion outside the local root must not count.
  limb->GetPositions()[0].x = -9;
  Frame();
  EXPECT_EQ(Vertex(0).x, -9) << "that motion is outside the local root";
  right->GetBoneInstance()->SetLocalMatrix(Moved({0, 0, 8}));
  Frame();
  EXPECT_EQ(Vertex(0).x, 0);
  EXPECT_EQ(Vertex(4).z, 4);
}

TEST_F(BoneTest, ARigidBonePlacesItsMembersOverAnEarlierOnes) {
  AddBone("left", {0, 0, 1})->SetRigid(true);
  AddBone("right", {0, 0, 4})->SetRigid(true);
  Frame();
  EXPECT_EQ(Vertex(2), (Point3{1, 0, 1}));
  // Column 2 belongs to both bones. Blending would give z 2.5; the later rigid bone overwrites it
  // with 4.
  EXPECT_EQ(Vertex(4), (Point3{2, 0, 4}));
}

TEST_F(BoneTest, ARefinedMeshGetsNewGroupsAndAFaceGroupThatDoesNotFitIsIgnored) {
  const auto bone = AddBone("right", {0, 0, 4});
  Frame();
  limb->GetMesh() = MakeStrip(6);
  limb->GetVertexGroups()[1].reset();
  AddFaceGroup(*limb, "right", 3, 6);
  // Several frames show that the groups are built once for the new mesh; building them each time
  // would raise the count above 3.
  for (int frame = 1; frame <= 5; ++frame) {
    bone->GetBoneInstance()->SetLocalMatrix(Moved({0, 0, float(frame)}));
    Frame();
    EXPECT_EQ(Vertex(13), (Point3{6, 1, float(frame)}));
    EXPECT_EQ(limb->GetVertexGroups().Count(), 3);
  }
}

class MagnetTest : public DeformerTest {
 protected:
  /// The zone has radius 2, and lies about the strip's vertex 4 wherever the strip is.
  MagnetTest() {
    // In the world vertex 4 is at 8 + 2, the center of the zone. The handle starts one unit in z
    // away from the base, and that difference is the pull.
    skin->SetLocalMatrix(Moved({8, 0, 0}));
    zone->SetLocalMatrix(Matrix34(2) * Moved({10, 0, 0}));
    base->SetLocalMatrix(Moved({9, 0, 0}));
    handle->SetLocalMatrix(Moved({9, 0, 1}));
    magnet->SetZoneInstance(zone.Get());
    magnet->SetBaseInstance(base.Get());
    magnet->SetTransformInstance(handle.Get());
  }

  const ComPtr<KLRInstance3d> zone = AddInstance(), base = AddInstance(), handle = AddInstance();
  const ComPtr<KLRPzrMagnet> magnet = Add<KLRPzrMagnet>(reset.Get());
};

TEST_F(MagnetTest, VerticesFollowTheHandleByTheirPlaceInTheZone) {
  Frame();
  EXPECT_THAT(Vertex(4), IsRoughly({2, 0, 1}));
  // One unit from the center of a zone of radius 2 leaves half of the pull. Vertex 9 is about 2.24
  // away and stays.
  EXPECT_THAT(Vertex(6), IsRoughly({3, 0, 0.5f}));
  EXPECT_EQ(Vertex(9), (Point3{4, 1, 0}));
  EXPECT_FALSE(Frame());

  // The handle is now at the base but turned, with x going to y. Vertex 4 lies one unit in x from
  // the base and ends one unit in y from it, at 1, 1, 0 on the strip.
  handle->SetLocalMatrix({{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {9, 0, 0}});
  Frame();
  EXPECT_THAT(Vertex(4), IsRoughly({1, 1, 0})) << "a quarter turn about the base";

  // Without a base there is nothing to measure the pull from, so the strip returns to rest.
  // SetDirty makes the magnet act although no instance has moved.
  magnet->SetBaseInstance(nullptr);
  magnet->SetDirty(true);
  Frame();
  EXPECT_EQ(limb->GetPositions(), MakeStrip(4).positions);
}

TEST_F(MagnetTest, ItPullsAgainWhenALaterMorphHasTheMeshPutBack) {
  limb->GetNamedArrays().Add({"lift", {{4, {0, 1, 0}}}});
  const auto morph = AddMorph("lift", 0);
  Frame();
  // Changing the morph has the mesh put back, which wipes out the magnet's pull as well. The
  // magnet itself has not moved and still must pull again, or z would be 0.
  morph->SetAmount(1);
  Frame();
  EXPECT_THAT(Vertex(4), IsRoughly({2, 1, 1}));
}

}  // namespace
}  // namespace dioramix
