/*
 * Loads cameras and checks the key group that the loader keeps in the scene's time tree to bring
 * the camera back to its loaded pose. A load fills the group, CameraHome starts it, and
 * AdvanceFrame in the Animate pass then moves the camera, so the calls need this order.
 */
#include "animation/key_group.h"
#include "loader_fixture.h"

namespace dioramix::testing {
namespace {

using CameraHome = LoaderFixture;

TEST_F(CameraHome, TakesTheCameraBackToThePoseOfTheLatestLoad) {
  Load("<KLRInstance/>");
  EXPECT_EQ(Find<KLRKeyGroup>("KLRCameraHome"), nullptr);

  Load("<KLRCamera OrbitDist='2'/>");
  Load("<KLRCamera OrbitDist='6'><Rotate x='10' y='40' z='0'/><Pivot x='1'/></KLRCamera>");
  KLRKeyGroup* group = Find<KLRKeyGroup>("KLRCameraHome");
  ASSERT_NE(group, nullptr);
  // The second camera refills the group of the first instead of adding another.
  EXPECT_EQ(scene->GetTimeChildCount(), 1);
  EXPECT_EQ(group->GetChildCount(), 4);
  EXPECT_FALSE(group->IsRunning());

  KLRCamera& camera = *scene->GetCamera();
  camera.SetOrbitDistance(10);
  camera.SetRotation({});
  camera.SetPivot({});
  scene->CameraHome(/*reset=*/false, /*animate=*/true);
  scene->AdvanceFrame(nullptr, FramePass::Animate, 0.0f);
  // 0.75 is half of the group's duration of 1.5, so the distance is halfway from 10 to 6.
  scene->AdvanceFrame(nullptr, FramePass::Animate, 0.75f);
  EXPECT_FLOAT_EQ(camera.GetOrbitDistance(), 8);

  scene->AdvanceFrame(nullptr, FramePass::Animate, 2.0f);
  EXPECT_FLOAT_EQ(camera.GetOrbitDistance(), 6);
  EXPECT_THAT(*camera.GetValue<Point3>("rot_"_cc), IsPoint(10, 40, 0));
  EXPECT_THAT(camera.GetPivot(), IsPoint(1, 0, 0));
}

TEST_F(CameraHome, CompletesAGroupThatTheSceneBrings) {
  // The group is in the time tree before the camera loads, so the loader has to find it by name
  // and fill it.
  const auto own = MakeObject<KLRKeyGroup>();
  own->SetName("KLRCameraHome");
  scene->AddTime(own.Get(), repository.Get());

  Load("<KLRCamera/>");
  EXPECT_EQ(scene->GetTimeChildCount(), 1);
  EXPECT_EQ(own->GetChildCount(), 4);
  EXPECT_EQ(own->GetDuration(), 1.5f);
}

}  // namespace
}  // namespace dioramix::testing
