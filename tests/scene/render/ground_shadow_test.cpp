/*
 * Checks the shadow that casters throw on a plane below them. The fixture turns the shadow on and
 * tilts the camera to look down, and BrightnessAt projects a world point to read how dark the
 * plane is there. Other tests call BuildGroundShadow directly and look at the silhouette texture
 * and the placement of the plane.
 */
#include <cmath>

#include "../stage.h"

namespace dioramix {
namespace {

class GroundShadowTest : public Stage {
 protected:
  GroundShadowTest() {
    scene->SetValue("shad"_cc, 1);
    scene->SetValue("rot_"_cc, Point3{50, 0, 0});
    scene->SetValue("orbd"_cc, 8.f);
  }

  /// The green of the pixel that shows a point of the world.
  uint32_t BrightnessAt(Point3 world) {
    const Point3 p = scene->GetCamera()->GetViewMatrix().TransformPoint(world);
    // Repeats the camera's projection by hand: focal length 200 about the centre (100, 80), with y
    // pointing up in the world and down on the screen.
    return PixelAt({Truncate(100 + 200 * p.x / p.z), Truncate(80 - 200 * p.y / p.z)}) >> 8 & 255;
  }

  const Matrix34& PlanePlacement() const { return scene->GetShadowPlane()->GetLocalMatrix(); }
};

TEST_F(GroundShadowTest, LiesUnderEachCasterInBothKinds) {
  scene->SetValue("shsn"_cc, 0);
  scene->SetValue("shty"_cc, -2.f);
  scene->SetValue("shra"_cc, 2.f);
  scene->SetValue("clrt"_cc, Rect{20, 0, 200, 160});
  AddCube(kWhite, {-1, 1, -1});
  AddCube(kWhite, {2, 1, 1});
  AddCube(kWhite, {2, 1, -1})->SetNoShadow(true);

  // Going there and back makes the texture change its depth from 8 to 32 and again to 8, so a
  // texture kept from the other kind would show.
  for (const int32_t blended : {1, 0, 1}) {
    scene->SetValue("shbl"_cc, blended);
    Tick();
    // A shadowed point keeps about 15 percent of white: 0.15 * 255 is 38.
    EXPECT_NEAR(BrightnessAt({-1, -2, -1}), 38, 12) << blended;
    EXPECT_NEAR(BrightnessAt({2, -2, 1}), 38, 12) << blended;
    EXPECT_GT(BrightnessAt({2, -2, -1}), 250u) << blended;
    EXPECT_GT(BrightnessAt({-1, -2, 1}), 250u) << blended;
    EXPECT_EQ(
        scene->GetTopInstanceMaterial(KLRScene::kShadowPlaneIndex, 0)->GetDiffuseTexture()->GetSurfaceDesc()->depth,
        blended ? 8 : 32);
  }

  scene->SetValue("shad"_cc, 0);
  scene->GetTopInstance(0)->SetValue("loc_"_cc, Point3{-1, 1, 1});
  Tick();
  EXPECT_EQ(BrightnessAt({-1, -2, -1}), 255u);
  scene->SetValue("shad"_cc, 1);
  Tick();
  EXPECT_NEAR(BrightnessAt({-1, -2, 1}), 38, 12) << "it moved while the shadow was off";
}

TEST_F(GroundShadowTest, TheScenesClipDoesNotCutTheSilhouette) {
  AddCube(kWhite);
  scene->SetValue("clrt"_cc, Rect{0, 0, 50, 50});
  scene->BuildGroundShadow(device);
  const KLRMaterial* material = scene->GetShadowPlane()->GetMaterial(0);
  // Texel (128, 128) lies outside the 50 by 50 clip, so it is dark only if the silhouette was
  // drawn without that clip.
  EXPECT_LT(material->GetDiffuseTexture()->GetSurfaceDesc()->Row(128)[128], 60);
  // The device must get its own clip and size back after drawing the silhouette.
  EXPECT_EQ(device->GetClipRect(), kView);
  EXPECT_EQ(device->GetWidth(), kView.right);
}

TEST_F(GroundShadowTest, ThePlaneFitsTheCastersAndStaysFinite) {
  // A null device is allowed: the plane is still placed, even with no caster.
  scene->BuildGroundShadow(nullptr);
  EXPECT_NEAR(PlanePlacement()[0], 2 / 0.590625f, 1e-4);

  KLRInstance3d* cube = AddCube(kRed, {3, 2, 1});
  scene->SetShadowRadius(0);
  scene->BuildGroundShadow(nullptr);
  EXPECT_NEAR(PlanePlacement()[0], 1 / 0.7f, 1e-4);
  // The unit cube is centred at height 2, so its underside and the plane are at 1.5.
  EXPECT_EQ(PlanePlacement().Translation(), (Point3{3, 1.5f, 1}));
  EXPECT_EQ(scene->GetShadowY(), 1.5f);

  // Squeezes the cube to an upright line with no width or depth, the case where fitting the plane
  // could divide by zero.
  cube->SetLocalMatrix({{}, {0, 1, 0}, {}, {}});
  for (const float radius : {64.f, 1000.f, -5.f, NAN}) {
    scene->SetShadowRadius(radius);
    EXPECT_TRUE(scene->BuildGroundShadow(device));
    EXPECT_TRUE(std::isfinite(PlanePlacement()[0]) && PlanePlacement()[0] > 0) << radius;
  }
}

}  // namespace
}  // namespace dioramix
