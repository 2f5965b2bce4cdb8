/*
 * Takes a scene through a start that fails, painting, edits to its tree and camera, and its last
 * release. The tests drive it with Stage's helpers and judge by pixels, return values, change
 * marks or the count of live objects. Tick paints just when the scene is marked as changed, while
 * Paint draws regardless, and several tests rest on that difference.
 */
#include "scene/scene.h"

#include <gtest/gtest.h>

#include "component/class_registry.h"
#include "component/live_objects.h"
#include "stage.h"
#include "support/fake_services.h"

namespace dioramix {
namespace {

using Scene = Stage;

TEST_F(Scene, StartingFailsCleanlyWhenItsPartsCannotBeMade) {
  const ComPtr<KLRRepository> repository = MakeObject<KLRRepository>();
  scene->SetRepository(repository.Get());
  EXPECT_FALSE(scene->StartInteraction());
  EXPECT_EQ(repository->CountAllObjects(), 0) << "without services nothing is even tried";

  const ClassRegistry library = ClassRegistry::Get();
  // The registry is shared by the tests, so a copy is kept and put back straight after. While it
  // is empty the scene has services but no classes to make its parts from.
  ClassRegistry::Install({{}, {}});
  scene->SetServices(MakeObject<FakeServices>().Get());
  EXPECT_FALSE(scene->StartInteraction());
  ClassRegistry::Install(library);
  EXPECT_EQ(repository->FindByNameAll("KLRRootInstance"), nullptr);
  EXPECT_FALSE(scene->AdvanceFrame(device, FramePass::Animate));
  scene->ResetScene();
}

TEST_F(Scene, ItsLastReleaseFreesEverythingThatItDrew) {
  // The fixture's own scene goes first, so that the baseline count holds no scene at all.
  scene.Reset();
  const int32_t alive = GetLiveObjectCount();
  scene = MakeObject<KLRScene>();
  scene->SetRepository(MakeObject<KLRRepository>().Get());
  scene->SetShadow(true);
  scene->SetHoverObject(AddCube(kRed));
  // The hover object and the attached instance are in the tree as well, so a reference kept by
  // either path would leave the count above the baseline.
  scene->GetCamera()->SetAttachedInstance(AddLabel(kGreen));
  Paint();
  scene.Reset();
  EXPECT_EQ(GetLiveObjectCount(), alive);
}

TEST_F(Scene, IsNeverFiledInARepositoryByALinkToIt) {
  const ComPtr<KLRRepository> repository = MakeObject<KLRRepository>();
  ComponentRef<KLRScene> link;
  EXPECT_TRUE(link.SetWithOwner(scene.Get(), repository.Get()));
  EXPECT_EQ(repository->CountAllObjects(), 0);
}

TEST_F(Scene, ACameraPropertyShowsAtTheNextStepEvenWithoutTimeElements) {
  AddCube(kBlue);
  Tick();
  scene->SetValue("tra_"_cc, Point3{1, 0, 0});
  Tick();
  // One unit is 50 pixels, so the cube moves from x = 100 to 150. Had the write left no mark, Tick
  // would not have painted and the middle would still be blue.
  EXPECT_EQ(PixelAt(kMiddle), kWhite);
  EXPECT_EQ(PixelAt({150, 80}), kBlue);
}

TEST_F(Scene, ItsLightTextureLightsTheMaterialsThatHaveNone) {
  AddCube(kWhite)->GetMaterial(0)->SetRenderMode(RenderMode::Light);
  Tick();
  const ComPtr<KLRTexture> redLight = PlainTexture(8, 8, 0x7F0000);
  EXPECT_TRUE(scene->SetLightTextureImage(redLight->GetSurfaceDesc(), "Sun", "sun.jpg"));
  EXPECT_EQ(scene->GetLightTexture()->GetTextValue("path"_cc), "sun.jpg");
  EXPECT_EQ(scene->GetLightTextureSurface()->width, 256);
  // This write marks the scene as changed, which Tick needs in order to paint.
  scene->SetValue("nerd"_cc, 1);
  Tick();
  EXPECT_EQ(PixelAt(kMiddle), kRed);

  const ComPtr<KLRTexture> blueLight = PlainTexture(8, 8, 0x00007F);
  scene->SetLightTextureSurface(blueLight->GetSurfaceDesc());
  Paint();
  EXPECT_EQ(PixelAt(kMiddle), kBlue);

  scene->SetLightTextureSurface(nullptr);
  scene->SetLightTextureImage(nullptr);
  EXPECT_EQ(scene->GetLightTextureSurface(), nullptr);
}

TEST_F(Scene, WalksOfItsTreePassOverEmptySlots) {
  scene->AddInstance(nullptr);
  KLRInstance3d* glass = AddCube(kRed, {}, AddGroup());
  glass->GetMaterial(0)->SetOpacity(0.5f);
  scene->UpdateTranslucency();
  scene->SelectAll(true);
  scene->MarkAllInstances(true);
  EXPECT_TRUE(glass->IsTranslucent());
  EXPECT_TRUE(glass->GetMaterial(0)->IsSelected());
  EXPECT_TRUE(glass->TestFlag16() && scene->GetRootInstance()->TestFlag16());

  Tick();
  // The null and the group were added as 0 and 1, so 2 is past the end, and a removal that fails
  // must leave no mark.
  EXPECT_FALSE(scene->RemoveInstanceAt(2));
  EXPECT_FALSE(IsMarked());
}

TEST_F(Scene, TrackingTextIsHandedOverOnce) {
  scene->AppendTrackingText("a");
  scene->AppendTrackingText("b");
  EXPECT_EQ(scene->TakeTrackingText(), "ab");
  EXPECT_FALSE(scene->TakeTrackingText());
}

}  // namespace
}  // namespace dioramix
