/*
 * Checks what reaches the screen and what a pick finds there. The drawing tests build small
 * scenes, paint them and read single pixels, mostly with flat colors so that the expected value
 * can be worked out by hand. The picking tests send a small rectangle through the same scenes and
 * look at the hits, and also check that picking leaves the picture, the clip and the scene's mark
 * alone.
 */
#include "../stage.h"

namespace dioramix {
namespace {

using Drawing = Stage;

TEST_F(Drawing, TranslucentInstancesFollowTheOpaqueOnesAndLabelsFollowBoth) {
  // The label is added first and stands behind both cubes, so neither the order of adding nor
  // depth would put it on top.
  AddLabel(kGreen, {0, -0.8f, 3});
  AddCube(kRed, {0, 0, -1})->SetOpacity(0.5f);
  AddCube(kBlue, {0, 0, 1});
  for (const bool antiAlias : {true, false}) {
    scene->SetAntiAlias(antiAlias);
    Paint();
    // This point lies on both cubes but below the label. Half red over blue gives 128 in both
    // channels; red drawn before blue would have blended with the white page instead.
    const uint32_t mixed = PixelAt({90, 92});
    EXPECT_NEAR(mixed >> 16, 128, 2);
    EXPECT_NEAR(mixed & 255, 128, 2);
    EXPECT_EQ(PixelAt({90, 74}), kGreen);
  }
}

TEST_F(Drawing, HigherLayersComeFirstExceptInOldScenes) {
  KLRInstance3d* upper = AddCube(kRed);
  KLRInstance3d* lower = AddCube(kBlue);
  upper->SetRenderLayer(5);
  lower->SetRenderLayer(INT32_MIN);
  // Without depth tests, whatever is drawn last covers the rest, so the pixel tells the order.
  lower->SetZBuffered(false);
  upper->SetZBuffered(false);
  upper->SetOpacity(0.5f);
  scene->UpdateTranslucency();
  Paint();
  // Layer 5 goes first even though it is translucent, and the opaque blue of the lowest layer then
  // covers it.
  EXPECT_EQ(PixelAt(kMiddle), kBlue);

  scene->AddProperty("maxv"_cc, property_type::kInt);
  scene->SetValue("maxv"_cc, 307);
  Paint();
  // With this value the layers no longer decide: the translucent red comes after the opaque blue
  // and blends to 128.
  EXPECT_NEAR(PixelAt(kMiddle) >> 16, 128, 2);
}

TEST_F(Drawing, AGeometryWithNothingToDrawCostsOnlyItself) {
  AddGroup({0, 0, 2})->SetGeometry(MakeObject<KLRGeometry3d>().Get());
  AddCube(kBlue);
  Paint();
  EXPECT_EQ(PixelAt(kMiddle), kBlue);
  EXPECT_EQ(scene->GetTrianglesDrawn(), 12u);
}

TEST_F(Drawing, FacesWithoutAMaterialTakeTheLookOfTheirOwnInstance) {
  scene->SetRenderMode(RenderMode::Flat);
  // A second instance with another look, which must not leak into the faces of the cube in front.
  AddCube(kRed, {0, 0, 5});
  KLRInstance3d* cube = AddCube(kBlue);
  cube->SetValue("rot_"_cc, Point3{0, 90, 0});
  Paint();
  EXPECT_EQ(PixelAt(kMiddle), kBlue);

  cube->ClearMaterials();
  // With no material left, the color of the geometry itself is what counts.
  cube->GetGeometry()->GetColor() = ColorOf(kGreen);
  Paint();
  EXPECT_EQ(PixelAt(kMiddle), kGreen);
}

// A face without a material of its own takes the look of the last one before it.
TEST_F(Drawing, FacesAfterAMaterialTakeItsLook) {
  scene->SetRenderMode(RenderMode::Flat);
  KLRInstance3d* cube = AddCube(0);
  const Point3 turns[] = {{0, 0, 0}, {0, 90, 0}, {0, 180, 0}, {0, 270, 0}, {90, 0, 0}, {-90, 0, 0}};
  // Which face each turn shows, told by a material of its own colour on every face.
  std::vector<uint32_t> shown;
  // Colors 1 to 6 stand for faces 0 to 5, so the pixel less one is the face. White, or a 0 that
  // wraps round, fails the assertion below.
  for (uint32_t face = 0; face < 6; ++face) cube->SetMaterial(static_cast<int32_t>(face), FlatMaterial(face + 1).Get());
  for (const Point3& turn : turns) {
    cube->SetValue("rot_"_cc, turn);
    Paint();
    shown.push_back(PixelAt(kMiddle) - 1);
    ASSERT_LT(shown.back(), 6u);
  }

  cube->ClearMaterials();
  cube->SetMaterial(0, FlatMaterial(kRed).Get());
  cube->SetMaterial(3, FlatMaterial(kGreen).Get());
  for (size_t i = 0; i < std::size(turns); ++i) {
    cube->SetValue("rot_"_cc, turns[i]);
    Paint();
    // Slots 1 and 2 are empty and carry on the red of slot 0; slots 4 and 5 carry on the green of
    // slot 3.
    EXPECT_EQ(PixelAt(kMiddle), shown[i] < 3 ? kRed : kGreen) << "face " << shown[i];
  }
}

TEST_F(Drawing, BrokenArraysAreNotReadPastTheirEnds) {
  KLRInstance3d* cube = AddCube(kBlue);
  Mesh& mesh = cube->GetGeometry()->GetMesh();
  mesh.normalIndices = {0, 0, 0};
  mesh.texCoordIndices = {0};
  // Only the last of the twelve triangles uses this corner, so the front must survive its loss.
  mesh.positionIndices[35] = 1000;
  Paint();
  EXPECT_EQ(PixelAt(kMiddle), kBlue);

  // The edge table now names faces that are gone.
  mesh.positionIndices = {mesh.positionIndices[0], mesh.positionIndices[1], mesh.positionIndices[2]};
  mesh.faceMaterials = {0xFFFFFFFF};
  cube->GetGeometry()->SetFlag(GeometryFlag::NoAACreases, true);
  Paint();
  // One triangle is half of a front about 57 pixels square, some 1600 pixels.
  EXPECT_GT(CountPixels(kBlue), 1000);
  EXPECT_EQ(scene->GetEdgesDrawn(), 0u);
}

TEST_F(Drawing, ADoubleSidedGeometryShowsItsBackThroughItsFront) {
  KLRInstance3d* cube = AddCube(0x000000);
  cube->SetOpacity(0.5f);
  Paint();
  EXPECT_NEAR(PixelAt(kMiddle) & 255, 128, 2);
  EXPECT_TRUE(cube->IsTranslucent());
  cube->GetGeometry()->SetBackFaceCull(false);
  Paint();
  // Black at half opacity takes white to 128 once. With the back showing as well it is applied
  // twice, 255 to 128 to 64.
  EXPECT_NEAR(PixelAt(kMiddle) & 255, 64, 2);
}

TEST_F(Drawing, StaysInsideTheScenesClip) {
  AddCube(kBlue);
  Paint();
  scene->GetTopInstanceMaterial(0, 0)->SetDiffuseColor(ColorOf(kRed));
  // The second paint may only touch these 10 by 5 pixels; the others keep the blue of the first.
  scene->SetValue("clrt"_cc, Rect{90, 70, 100, 75});
  Paint();
  EXPECT_EQ(CountPixels(kRed), 10 * 5);
}

TEST_F(Drawing, TheEdgeEffectDarkensTheBorderThatItsKindNames) {
  const Point left{0, 80}, top{100, 0};
  const auto darkens = [this](EdgeEffect effect, Point point) {
    // The full paint wipes away what the previous call darkened, so one effect cannot pass for
    // another.
    Paint();
    scene->SetEdgeEffect(effect);
    scene->DrawOverlayShadow(device);
    return PixelAt(point) != kWhite;
  };
  EXPECT_TRUE(darkens(EdgeEffect::Plain, left));
  EXPECT_FALSE(darkens(EdgeEffect::Plain, kMiddle));
  EXPECT_FALSE(darkens(EdgeEffect::Page, left)) << "there is no page";

  Pixels pagePixels(size_t{kView.right} * kView.bottom, kWhite);
  SurfaceDesc page;
  page.Init(pagePixels.data(), kView.right * 4, kView.right, kView.bottom, 32);
  scene->SetOverlaySurface(&page);
  scene->ResetScene();
  EXPECT_TRUE(darkens(EdgeEffect::PageAtSides, left));
  EXPECT_FALSE(darkens(EdgeEffect::PageAtSides, top));
  EXPECT_TRUE(darkens(EdgeEffect::PageAtEnds, top));
  EXPECT_FALSE(darkens(EdgeEffect::None, top));
}

using Picking = Stage;

// Two pixels square, as right and bottom are exclusive: (100, 80) gives 99 to 101 by 79 to 81.
constexpr Rect Around(Point p) { return {p.x - 1, p.y - 1, p.x + 1, p.y + 1}; }

TEST_F(Picking, TheLastHitIsTheNearestPickableInstance) {
  AddCube(kRed, {0, 0, 2});
  KLRInstance3d* invisible = AddCube(kBlue);
  AddCube(kRed, {0, 0, 4});
  AddCube(kGreen, {0, 0, -2})->SetClickThrough(true);
  invisible->SetVisible(false);
  Paint();
  const Pixels frame = Snapshot();

  for (const bool antiAlias : {true, false}) {
    scene->SetAntiAlias(antiAlias);
    EXPECT_TRUE(scene->PickAt(device, Around(kMiddle)));
    // Being invisible does not keep an instance from being hit, while the click-through cube
    // nearer to the camera is passed over.
    EXPECT_EQ(scene->GetPickHitInstance(device), invisible);
  }
  // An index equal to the count is one past the last hit and gives null.
  EXPECT_EQ(scene->GetPickHitInstance(device, scene->GetPickHitCount(device)), nullptr);

  // A pick that meets nothing must also clear the hits of the one before.
  scene->PickAt(device, Around({2, 2}));
  EXPECT_EQ(scene->GetPickHitCount(device), 0);
  EXPECT_EQ(scene->GetPickHitInstance(device), nullptr);
  EXPECT_EQ(device->GetClipRect(), kView);
  EXPECT_EQ(CountDifferences(frame), 0);
  EXPECT_FALSE(IsMarked());
}

TEST_F(Picking, NamesAndSelectsTheMaterialThatIsHit) {
  KLRInstance3d* cube = AddCube(kRed);
  cube->SetMaterial(2, FlatMaterial(kBlue).Get());
  cube->SetValue("rot_"_cc, Point3{0, 180, 0});
  // Selecting marks the instance, its geometry and the material that was hit, but not its other
  // materials.
  scene->SelectAt(device, Around(kMiddle), true);
  EXPECT_EQ(scene->GetPickHitPart(device), cube->GetMaterial(2));
  EXPECT_TRUE(cube->IsSelected() && cube->GetGeometry()->IsSelected() && cube->GetMaterial(2)->IsSelected());
  EXPECT_FALSE(cube->GetMaterial(0)->IsSelected());

  cube->SetValue("rot_"_cc, Point3{0, 90, 0});
  scene->PickAt(device, Around(kMiddle));
  EXPECT_EQ(scene->GetPickHitPart(device), cube->GetMaterial(0)) << "that side has no material of its own";
}

TEST_F(Picking, ALabelIsHitOnItsPictureAndNothingOfItIsDrawn) {
  // Painted before the label exists, so the page is still white at the end unless a pick draws
  // something.
  Paint();
  KLRInstance3d* label = AddLabel(kGreen);
  scene->PickAt(device, Around({100, 30}));
  EXPECT_EQ(scene->GetPickHitInstance(device), label);
  scene->PickAt(device, Around({100, 60}));
  EXPECT_EQ(scene->GetPickHitCount(device), 0) << "that is its line";
  EXPECT_EQ(CountPixels(kWhite), kView.right * kView.bottom);
}

}  // namespace
}  // namespace dioramix
