/*
 * Loads panorama elements and checks which one the scene takes, and its kind, state and material.
 */
#include "../loader_fixture.h"

namespace dioramix::testing {
namespace {

using PanoramaReader = LoaderFixture;

TEST_F(PanoramaReader, ReadsOnlyTheFirstAtTheTopLevel) {
  // The nested element is passed over. The box fails, and the third element is not tried in its
  // place.
  EXPECT_EQ(Load("<KLRInstance><KLRPanorama/></KLRInstance><KLRPanorama Type='Box'/><KLRIpixPanorama/>"),
            Line("panorama creation error"));
  EXPECT_EQ(scene->GetPanorama(), nullptr);

  EXPECT_EQ(Load("<KLRIpixPanorama Type='Cylinder' On='0'><KLRMaterial Name='Sky'/></KLRIpixPanorama><KLRPanorama/>"),
            "");
  // The kind comes from the element's name, not from Type.
  EXPECT_EQ(scene->GetPanoramaKind(), "ipix"_cc);
  // Switched off by On='0', the panorama still exists, as the next check shows.
  EXPECT_FALSE(scene->HasPanorama());
  EXPECT_EQ(scene->GetPanorama()->GetMaterial(0), Find<KLRMaterial>("Sky"));
}

TEST_F(PanoramaReader, ShowsAKnownTextureFlipped) {
  Load("<KLRTextureMap Name='Sky' x='8' y='8'/><KLRPanorama Type='Flat' Texture='Sky'/>");
  ASSERT_TRUE(scene->HasPanorama());
  EXPECT_EQ(scene->GetPanoramaKind(), "flat"_cc);
  EXPECT_EQ(scene->GetPanorama()->GetName(), "Sky");
  EXPECT_EQ(scene->GetPanorama()->GetMaterial(0)->GetDiffuseTexture()->GetScaleY(), -1);
}

}  // namespace
}  // namespace dioramix::testing
