/*
 * Checks how weighted vertex offsets change a mesh from frame to frame. The limb carries two named
 * offset arrays; a morph picks one by name and scales it by its amount. Between a reset and a
 * skin, each pass starts again from the rest shape, while a morph without a reset adds to what the
 * mesh already holds. The tests set amounts, call Frame, whose answer tells whether the pass had
 * work to do, and then read the positions.
 */
#include "animation/vert_morph.h"

#include <limits>

#include "animation/deformer_fixture.h"
#include "animation/morph_group.h"
#include "support/test_host.h"

namespace dioramix {
namespace {

class MorphTest : public DeformerTest {
 protected:
  MorphTest() {
    // The entries 10 and 0xFFFFFFFF must leave no trace: were one applied, the bounds would not
    // end at the {4, 2, 1} that the first test expects.
    limb->GetNamedArrays().Add({"lift", {{9, {0, 2, 0}}, {10, {5, 5, 5}}, {0xFFFFFFFF, {5, 5, 5}}}});
    limb->GetNamedArrays().Add({"push", {{9, {0, 0, 4}}}});
  }
};

TEST_F(MorphTest, MorphsSumOnTheRestShapeAndRenewBoundsAndNormals) {
  const auto lift = AddMorph("lift", 0.5f);
  const auto push = AddMorph("push", 0.25f);
  EXPECT_TRUE(Frame());
  // Vertex 9 rests at {4, 1, 0}; 0.5 * {0, 2, 0} and 0.25 * {0, 0, 4} add {0, 1, 1}.
  EXPECT_EQ(Vertex(9), (Point3{4, 2, 1}));
  EXPECT_EQ(limb->GetBounds().max, (Point3{4, 2, 1}));
  // Corners 21 to 23 form one triangle, so the normal must match the facing computed from its
  // moved positions.
  EXPECT_THAT(NormalAtCorner(limb->GetMesh(), 23),
              IsRoughly(FacingOf(limb->GetMesh(), &limb->GetPositionIndices()[21])));
  EXPECT_FALSE(Frame());

  lift->SetValue("mamt"_cc, 0.0f);
  EXPECT_TRUE(Frame());
  EXPECT_EQ(Vertex(9), (Point3{4, 1, 1}));

  // A double has the wrong size and infinity the wrong value; both leave the amount at 0.25.
  EXPECT_FALSE(push->SetValue("mamt"_cc, 1.0));
  EXPECT_FALSE(push->SetValue("mamt"_cc, std::numeric_limits<float>::infinity()));
  EXPECT_EQ(push->GetValue<float>("mamt"_cc), 0.25f);
}

TEST_F(MorphTest, ServicesHandedToTheResetMakeTheNormalsInPlaceOfTheScenes) {
  scene->SetServices(nullptr);
  EXPECT_FALSE(AddMorph("lift", 1)->WantsService(ComponentService::Services));
  ASSERT_TRUE(reset->WantsService(ComponentService::Services));
  ASSERT_TRUE(reset->TakeService(static_cast<IHostServices*>(services.Get()), ComponentService::Services));
  Frame();
  EXPECT_FALSE(limb->GetMesh().normals.IsEmpty());
}

TEST_F(MorphTest, AloneItAccumulatesAndFindsItsGroupInEachTarget) {
  const ComPtr<KLRGeometry3d> other = MakeLimb();
  const ComPtr<KLRGeometry3d> without = MakeLimb();
  // Here 'push' is the first array, in the limb the second, so an index found for one target does
  // not fit another.
  other->GetNamedArrays().Add({"push", {{0, {1, 0, 0}}}});
  const auto morph = Add<KLRVertMorph>();
  morph->SetGroupName("push");
  morph->SetChannelMode(MorphChannel::Positions);
  for (KLRGeometry3d* target : {without.Get(), limb.Get(), other.Get()}) morph->AddTarget(target, 0);
  morph->AddTarget(AddInstance().Get(), 0);

  for (int i = 0; i < 2; ++i) {
    morph->SetAmount(1);
    Frame();
    Frame();
  }
  // Setting the same amount again counts as a change, but the second Frame of a round adds
  // nothing: z is 2 * 4 = 8, not 4 or 16.
  EXPECT_EQ(Vertex(9), (Point3{4, 1, 8}));
  EXPECT_EQ(other->GetPositions()[0], (Point3{2, 0, 0}));
  EXPECT_EQ(without->GetPositions(), MakeStrip(4).positions);
}

TEST_F(MorphTest, UnderBonesEachTargetGetsItsOwnRestShapeBack) {
  const ComPtr<KLRInstance3d> twin = AddInstance();
  twin->SetGeometry(MakeLimb().Get());
  // Sets the twin's rest shape apart from the limb's: if the two were mixed up, vertex 9 of the
  // limb would not keep a z of 0.
  for (Point3& position : twin->GetGeometry()->GetPositions()) position.z = 7;
  reset->AddTarget(twin.Get(), 0);
  const auto lift = AddMorph("lift", 1);
  AddBone("right", {1, 0, 0});

  Frame();
  EXPECT_EQ(Vertex(9), (Point3{5, 3, 0}));
  EXPECT_EQ(Vertex(1), Point3()) << "no bone moves it";
  EXPECT_EQ(limb->GetBasePositions(), MakeStrip(4).positions);

  lift->SetAmount(0.5f);
  Frame();
  EXPECT_EQ(Vertex(9), (Point3{5, 2, 0}));
}

TEST_F(MorphTest, ATargetStaysCollapsedUntilItsMeshComes) {
  const ComPtr<KLRInstance3d> late = AddInstance();
  reset->AddTarget(late.Get(), 0);
  AddMorph("lift", 1)->AddTarget(late.Get(), 0);
  Frame();
  EXPECT_TRUE(late->IsCollapsed());
  EXPECT_FALSE(skin->IsCollapsed());
  // Waiting for a mesh is not work, so an unchanged scene still answers false.
  EXPECT_FALSE(Frame());

  late->SetGeometry(MakeLimb().Get());
  late->GetGeometry()->GetNamedArrays().Add({"lift", {{0, {0, 0, 3}}}});
  Frame();
  EXPECT_FALSE(late->IsCollapsed());
  EXPECT_EQ(late->GetGeometry()->GetPositions()[0], (Point3{0, 0, 3}));
  EXPECT_EQ(Vertex(9), (Point3{4, 3, 0}));
}

TEST(MorphGroupTest, GroupsSurviveATripThroughAGeometry) {
  const auto host = testing::MakeTestHost();
  const auto groups = host->Create<KLRMorphGroupArray>("Classes/Kalore/KLRMorphGroupArray");
  const auto smile = MakeObject<KLRMorphGroup>();
  smile->SetName("smile");
  smile->SetCount(2);
  EXPECT_TRUE(smile->SetIndex(1, 7) && smile->SetOffset(1, {1, 2, 3}));
  // Both setters run, since || goes on after a false; with two entries, 2 and -1 are just outside
  // the range.
  EXPECT_FALSE(smile->SetIndex(2, 7) || smile->SetOffset(-1, {1, 2, 3}));
  groups->Add(MakeObject<KLRMorphGroup>().Get());
  groups->Add(smile.Get());

  const ComPtr<KLRGeometry3d> geometry = MakeLimb();
  // Starts with five arrays, so that the two read back show that writing replaces the count.
  geometry->GetNamedArrays().SetCount(5);
  EXPECT_TRUE(groups->WriteToGeometry(geometry.Get()) && groups->ReadFromGeometry(geometry.Get()));
  ASSERT_EQ(groups->GetCount(), 2);
  const KLRMorphGroup& copy = *groups->GetAt(1);
  EXPECT_NE(&copy, smile.Get());
  EXPECT_EQ(copy.GetName().View(), "smile");
  EXPECT_EQ(copy.GetIndex(1), 7u);
  EXPECT_EQ(copy.GetOffset(1), (Point3{1, 2, 3}));
  EXPECT_EQ(copy.GetOffset(2), Point3());
  host->Close();
}

}  // namespace
}  // namespace dioramix
