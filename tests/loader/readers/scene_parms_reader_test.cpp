/*
 * Loads two scene parameter elements in turn and then checks the scene, so the results show both
 * what the first set and what the faulty second left alone.
 */
#include "../loader_fixture.h"

namespace dioramix::testing {
namespace {

using SceneParmsReader = LoaderFixture;

TEST_F(SceneParmsReader, EachElementSetsOnlyWhatItNamesSoundly) {
  Load(
      "<KLRSceneParms RenderMode='Wire' AntiAlias='0' EdgeBias='0.25' LineBias='0.5' BackColor='0, 0.5, 1' "
      "ClipRect='1 2 30 40' DepthOfField='2' RequiresClear='256' EdgeEffect='258'>"
      "<KLRProperty Name='opacity' Data='0.5'/><KLRMaterial Name='Ignored'/></KLRSceneParms>");
  // The messages come in a fixed order, not in that of the attributes. The unknown mode and the
  // short rectangle are dropped without a message.
  EXPECT_EQ(Load("<KLRSceneParms RenderMode='flat' ClipRect='5 5 5' BackColor='1 1' ShadowColor='x' PreliteColor='x' "
                 "ShadowY='-1'/>"),
            Line("Shadow Color Error") + Line("Background Color Error") + Line("Prelite Color Error"));

  EXPECT_EQ(scene->GetRenderMode(), RenderMode::Wire);
  EXPECT_FALSE(scene->GetAntiAlias());
  EXPECT_EQ(scene->GetEdgeBias(), 0.25f);
  EXPECT_THAT(scene->GetBackColor(), IsPoint(0, 0.5, 1));
  EXPECT_EQ(scene->GetValue<Rect>("clrt"_cc), (Rect{1, 2, 30, 40}));
  EXPECT_EQ(scene->GetValue<float>("dofa"_cc), 2);
  // 256 counts as false although it is not zero.
  EXPECT_FALSE(scene->NeedsClear());
  EXPECT_EQ(scene->GetEdgeEffect(), EdgeEffect::Plain);
  EXPECT_EQ(scene->GetShadowY(), -1);
  // The opacity property reaches the root instance, not the scene.
  EXPECT_EQ(scene->GetRootInstance()->GetOpacity(), 0.5f);
  EXPECT_EQ(Find<KLRMaterial>("Ignored"), nullptr);
}

}  // namespace
}  // namespace dioramix::testing
