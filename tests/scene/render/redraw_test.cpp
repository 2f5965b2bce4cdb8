/*
 * Checks that repainting only what changed gives the same picture as painting everything. The main
 * test runs a chain of changes over one scene, with and without a ground shadow, and compares the
 * result of Tick with a full Paint. The rest look at changed textures, at state left over from an
 * earlier paint and at the size of the repainted area.
 */
#include <functional>
#include <utility>

#include "../stage.h"

namespace dioramix {
namespace {

class Redraw : public Stage, public ::testing::WithParamInterface<bool> {
 protected:
  Redraw() { scene->SetShadow(GetParam()); }
};

TEST_P(Redraw, PaintingWhatChangedGivesThePixelsOfAWholeFrame) {
  scene->SetValue("rot_"_cc, Point3{20, 25, 0});
  KLRInstance3d* group = AddGroup({-1, 0, 0});
  KLRInstance3d* red = AddCube(kRed, {}, group);
  KLRInstance3d* blue = AddCube(kBlue, {1, 0, 0});
  KLRInstance3d* glass = AddCube(kGreen, {0, 0.3f, -0.6f});
  KLRInstance3d* label = AddLabel(kGreen, {1, 0, 0});
  KLRInstance2d* text = label->GetLayer2d();
  glass->SetOpacity(0.5f);
  blue->GetMaterial(0)->SetRenderMode(RenderMode::Default);
  scene->UpdateTranslucency();
  Tick();
  Paint();

  // Materials and labels do not know their instances, so whoever changes one marks the scene.
  const auto mark = [this] { scene->GetRootInstance()->SetFlag(InstanceFlag::Changed, true); };
  const auto move = [](KLRInstance3d* instance, Point3 place) { instance->SetValue("loc_"_cc, place); };
  // The changes run in this order on one scene and build on each other, so moving or dropping an
  // entry alters what the later ones test.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"move",
       [&] {
         move(blue, {1.2f, -0.5f, 0});
       }},
      {"wire frame after a move", [&] { blue->SetEdgeFlag(1); }},
      {"move a group",
       [&] {
         move(group, {-1.3f, 0.6f, 0});
       }},
      {"hide", [&] { red->SetVisible(false); }},
      {"show elsewhere",
       [&] {
         // The Tick in between lets the scene take note of the move while the cube is hidden;
         // showing it must then paint the new place.
         move(red, {0, -1, 0}), Tick(), red->SetVisible(true);
       }},
      {"collapse", [&] { group->SetCollapsed(true); }},
      {"unfold", [&] { group->SetCollapsed(false); }},
      {"recolour",
       [&] {
         red->GetMaterial(0)->SetValue("difc"_cc, Point3{1, 1, 0}), mark();
       }},
      {"go behind the camera",
       [&] {
         red->SetNoShadow(true), move(red, {0, 0, -50});
       }},
      {"come back from off the screen",
       [&] {
         move(red, {-6, 0, 0}), Tick(), move(red, {});
       }},
      {"give a label text", [&] { text->SetText("Ag"), text->SetShadow(true), text->SetShadowRadius(6), mark(); }},
      {"push a label off the view",
       [&] {
         move(label, {2.5f, 0.8f, 0});
       }},
      {"pull it back",
       [&] {
         move(label, {-0.5f, -1.2f, 0});
       }},
      {"set a drawing property", [&] { scene->SetValue("rmod"_cc, int32_t{3}); }},
      {"change, then a small paint",
       [&] {
         // The small paint covers a corner only, and must not make the scene forget the rest of
         // the change.
         move(blue, {1, 0.7f, 0}), Paint({0, 0, 9, 9});
       }},
      {"change, then a pick",
       [&] {
         // A pick goes through the scene between the change and the Tick, and must not use up the
         // change either.
         move(blue, {1, 0, 0}), scene->PickAt(device, {99, 79, 101, 81});
       }},
      {"turn the camera",
       [&] {
         scene->SetValue("rot_"_cc, Point3{30, 60, 0});
       }},
      {"remove a child", [&] { group->RemoveChildAt(0), mark(); }},
      {"remove a top instance", [&] { scene->RemoveInstanceAt(1); }},
      {"remove the last caster", [&] { scene->RemoveInstanceAt(1); }},
  };

  for (const auto& [name, change] : changes) {
    const Pixels before = Snapshot();
    change();
    Tick();
    // Taken after the partial repaint; the full paint below is the reference that it must match.
    const Pixels patched = Snapshot();
    EXPECT_FALSE(IsMarked()) << name;
    Paint();
    // Guards against a change that cannot be seen, for which the comparison of the two paints
    // would prove nothing.
    EXPECT_NE(CountDifferences(before), 0) << name;
    EXPECT_EQ(CountDifferences(patched), 0) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(GroundShadow, Redraw, ::testing::Bool());

using ChangedTexture = Stage;

TEST_F(ChangedTexture, ShowsOnFacesWhoeverSawItsMarkFirst) {
  // Large, with only rows changed that a spot check would miss.
  const ComPtr<KLRTexture> texture = PlainTexture(512, 512, kRed);
  const auto paintOddRows = [&](uint32_t rgb) {
    // Even rows keep their color, so a check that samples only those would take the texture for
    // unchanged.
    for (int32_t y = 1; y < 512; y += 2) std::fill_n(texture->GetSurfaceDesc()->Row<uint32_t>(y), 512, rgb);
    texture->SetDirty(true);
  };
  KLRMaterial* material = AddCube(kWhite)->GetMaterial(0);
  material->SetRenderMode(RenderMode::Texture);
  material->SetDiffuseTexture(texture.Get());
  Tick();

  paintOddRows(kGreen);
  // Plays another reader that has already cleared the mark. The cube must still show the green,
  // although only one pixel in the corner is invalidated.
  texture->SetDirty(false);
  scene->InvalidateRect({0, 0, 1, 1});
  Tick();
  EXPECT_GT(CountPixels(kGreen), 0);

  const ComPtr<KLRTexture> view = MakeObject<KLRTexture>();
  // The material now sees the texture through a second one, so a change marked on the source has
  // to reach it.
  view->SetSource(texture.Get());
  material->SetDiffuseTexture(view.Get());
  Paint();
  paintOddRows(kBlue);
  Paint();
  EXPECT_GT(CountPixels(kBlue), 0);

  material->SetRenderMode(RenderMode::Light);
  material->SetDiffuseTexture(nullptr);
  device->SetState(RasterState::Effects, 1);
  // The same change must also show when the texture serves as the light and no face refers to it.
  scene->SetLightTexture(texture.Get());
  Paint();
  const Pixels before = Snapshot();
  paintOddRows(kGreen);
  Paint();
  EXPECT_NE(CountDifferences(before), 0);
}

using WireFrame = Stage;

TEST_F(WireFrame, LooksTheSameWhateverWasDrawnBefore) {
  AddCube(kRed)->GetMaterial(0)->SetRenderMode(RenderMode::Wire);
  Paint();
  const Pixels first = Snapshot();
  // Nothing changes between the two paints, so a difference could only come from state that the
  // first one left behind.
  Paint();
  EXPECT_EQ(CountDifferences(first), 0);
}

using DirtyArea = Stage;

TEST_F(DirtyArea, IsNoLargerThanTheChange) {
  AddCube(kRed, {-1.2f, 0, 0});
  KLRInstance3d* blue = AddCube(kBlue, {1.2f, 0, 0});
  Tick();
  blue->SetValue("loc_"_cc, Point3{1.2f, 0.1f, 0});
  EXPECT_GT(Tick().left, kMiddle.x);
  // Only the blue cube is drawn again; the red one lies outside the dirty area.
  EXPECT_EQ(scene->GetDrawnEntries(), 1u);
  EXPECT_TRUE(Tick().IsEmpty());

  scene->SetValue("drct"_cc, Rect{10, 10, 20, 20});
  EXPECT_EQ(Tick(), (Rect{9, 9, 21, 21}));
  scene->SetValue("drct"_cc, Rect{30, 30, 40, 40});
  // The given rectangle grows by one pixel on each side, and the previous one is not joined to it.
  EXPECT_EQ(Tick(), (Rect{29, 29, 41, 41}));
}

}  // namespace
}  // namespace dioramix
